/*
 * Wraps the GSSAPI and krb5 calls of a Kerberos exchange, so that callers handle owning holders
 * and a Status instead of raw handles and buffers. A client imports its names, acquires an
 * initiator credential and repeats InitContext while the status asks to continue; a server does
 * the same with an acceptor credential and AcceptContext, which may yield a delegated credential.
 * DefaultCredentialScope can then make that credential the calling thread's default until the
 * scope is destroyed. Input buffers are views of the caller's data, while buffers that GSSAPI
 * allocates are copied and then released here.
 */
#include "support/security/GssApi.h"

#include <atomic>
#include <gssapi/gssapi_ext.h>
#include <gssapi/gssapi_krb5.h>
#include <krb5/krb5.h>
#include <unistd.h>

namespace Orvane::Support::Gss
{
namespace
{
// Releases a buffer GSSAPI allocated when it goes out of scope.
struct OutputBuffer
{
    gss_buffer_desc buffer{0, nullptr};
    ~OutputBuffer()
    {
        OM_uint32 minor = 0;
        gss_release_buffer(&minor, &buffer);
    }
    std::string Text() const { return std::string(static_cast<const char*>(buffer.value), buffer.length); }
    Bytes Copy() const
    {
        const auto* bytes = static_cast<const std::uint8_t*>(buffer.value);
        // An empty buffer may hold a null pointer, so no range is formed from it.
        return buffer.length == 0 ? Bytes{} : Bytes(bytes, bytes + buffer.length);
    }
};

gss_buffer_desc InputOf(const std::string& text)
{
    // Points into the string without copying it, so the string must outlive the call that uses the
    // buffer. The cast is there because the C struct has no const pointer.
    return gss_buffer_desc{text.size(), const_cast<char*>(text.data())};
}

gss_buffer_desc InputOf(const Bytes& bytes)
{
    return gss_buffer_desc{bytes.size(), const_cast<std::uint8_t*>(bytes.data())};
}

// Every message GSSAPI has for one code, joined by ": "; false when it has none.
bool AppendCodeText(OM_uint32 code, int type, std::string& text)
{
    // GSSAPI gives one message per call and leaves this non-zero while more remain, so it must
    // start at 0 and be passed back unchanged.
    OM_uint32 messageContext = 0;
    bool any = false;
    do
    {
        OM_uint32 minor = 0;
        OutputBuffer message;
        const OM_uint32 major =
            gss_display_status(&minor, code, type, type == GSS_C_MECH_CODE ? gss_mech_krb5 : GSS_C_NO_OID,
                               &messageContext, &message.buffer);
        if (GSS_ERROR(major) || message.buffer.length == 0)
        {
            break;
        }
        // Tests the text gathered so far, not this loop's own, so the minor code's text also joins
        // the major's: "A" and then "B" give "A: B".
        text += text.empty() ? "" : ": ";
        text += message.Text();
        any = true;
    } while (messageContext != 0);
    return any;
}

Status Of(OM_uint32 major, OM_uint32 minor)
{
    return Status{major, minor};
}

// The credential cache a new Kerberos context takes by default (KRB5CCNAME or the configured one).
std::string DefaultCacheName()
{
    // Asked of a fresh krb5 context, which does not see the cache name GSSAPI keeps for the
    // thread. The name belongs to that context, so it is copied before the context is freed; it
    // stays empty when no context can be made.
    std::string name;
    krb5_context kerberos = nullptr;
    if (krb5_init_context(&kerberos) == 0)
    {
        const char* defaultName = krb5_cc_default_name(kerberos);
        name = defaultName != nullptr ? defaultName : "";
        krb5_free_context(kerberos);
    }
    return name;
}

gss_OID_set_desc KerberosOnly()
{
    return gss_OID_set_desc{1, gss_mech_krb5};
}

// SPNEGO, 1.3.6.1.5.5.2.
gss_OID MechanismOid(Mechanism mechanism)
{
    static gss_OID_desc spnego{6, const_cast<char*>("\x2b\x06\x01\x05\x05\x02")};
    return mechanism == Mechanism::Spnego ? &spnego : gss_mech_krb5;
}
} // namespace

std::string StatusText(const Status& status)
{
    std::string text;
    // The routine and calling errors; a supplementary bit alone (continue-needed) is no failure.
    if (GSS_ERROR(status.major) != 0)
    {
        AppendCodeText(status.major, GSS_C_GSS_CODE, text);
    }
    if (status.minor != 0)
    {
        AppendCodeText(status.minor, GSS_C_MECH_CODE, text);
    }
    if (text.empty())
    {
        // For example, GSS_S_CONTINUE_NEEDED (1) with minor 0 skips both branches above and gives
        // "Status Code: 1".
        text = "Status Code: " + std::to_string(status.major);
    }
    return text;
}

Status Failure(OM_uint32 major) noexcept
{
    return Status{major, 0};
}

// Gives gss_delete_sec_context the two-argument shape Holder needs for its release function; no
// closing token is requested.
OM_uint32 ReleaseContext(OM_uint32* minor, gss_ctx_id_t* context)
{
    return gss_delete_sec_context(minor, context, GSS_C_NO_BUFFER);
}

Status ImportPrincipal(const std::string& principal, Name& name)
{
    OM_uint32 minor = 0;
    gss_buffer_desc text = InputOf(principal);
    // Holds the intermediate form only, which is released on either return; the caller's holder
    // receives the canonical name.
    Name imported;
    const OM_uint32 major = gss_import_name(&minor, &text, GSS_KRB5_NT_PRINCIPAL_NAME, imported.Out());
    if (GSS_ERROR(major))
    {
        return Of(major, minor);
    }
    // The Kerberos form, so that its text is the full principal ("alice" gains the default realm).
    return Of(gss_canonicalize_name(&minor, imported.Get(), gss_mech_krb5, name.Out()), minor);
}

Status ImportService(const std::string& target, Name& name)
{
    OM_uint32 minor = 0;
    gss_buffer_desc text = InputOf(target);
    return Of(gss_import_name(&minor, &text, GSS_C_NT_HOSTBASED_SERVICE, name.Out()), minor);
}

Status DisplayName(gss_name_t name, std::string& text)
{
    OM_uint32 minor = 0;
    OutputBuffer display;
    const OM_uint32 major = gss_display_name(&minor, name, &display.buffer, nullptr);
    if (!GSS_ERROR(major))
    {
        text = display.Text();
    }
    return Of(major, minor);
}

Status AcquireCredential(const Name* principal, bool accept, Credential& credential)
{
    OM_uint32 minor = 0;
    gss_OID_set_desc mechanisms = KerberosOnly();
    const OM_uint32 major = gss_acquire_cred(
        &minor, principal != nullptr ? principal->Get() : GSS_C_NO_NAME, GSS_C_INDEFINITE, &mechanisms,
        accept ? GSS_C_ACCEPT : GSS_C_INITIATE, credential.Out(), nullptr, nullptr);
    if (GSS_ERROR(major) || accept)
    {
        return Of(major, minor);
    }
    // MIT checks an initiator's tickets only when a context starts; an expired ticket is refused
    // here already, so that acquiring says why. (The minor code of the inquiry has no text.)
    OM_uint32 lifetime = 0;
    const OM_uint32 inquired =
        gss_inquire_cred(&minor, credential.Get(), nullptr, &lifetime, nullptr, nullptr);
    if (GSS_ERROR(inquired) || lifetime == 0)
    {
        // Emptied so that the caller is not left holding a credential that was refused.
        credential.Reset();
        // A successful inquiry with lifetime 0 is reported as GSS_S_CREDENTIALS_EXPIRED with minor
        // 0, and so is an inquiry that fails with that error. Other inquiry errors keep their own
        // major code.
        return GSS_ERROR(inquired) && GSS_ROUTINE_ERROR(inquired) != GSS_S_CREDENTIALS_EXPIRED
                   ? Of(inquired, minor)
                   : Of(GSS_S_CREDENTIALS_EXPIRED, 0);
    }
    // The minor variable was reused by the inquiry and no longer belongs to the acquisition.
    return Of(major, 0);
}

Status CredentialName(const Credential& credential, std::string& name)
{
    OM_uint32 minor = 0;
    Name owner;
    const OM_uint32 major =
        gss_inquire_cred(&minor, credential.Get(), owner.Out(), nullptr, nullptr, nullptr);
    if (GSS_ERROR(major))
    {
        return Of(major, minor);
    }
    // Cleared only once the inquiry has succeeded: its failure leaves the caller's text alone,
    // while a credential without a principal gives an empty text.
    name.clear();
    return owner.IsEmpty() ? Of(major, minor) : DisplayName(owner.Get(), name);
}

Status InitContext(const Credential& credential, const Name& target, OM_uint32 flags, Context& context,
                   const Bytes& input, Bytes& output, OM_uint32& returnedFlags, Mechanism mechanism)
{
    OM_uint32 minor = 0;
    gss_buffer_desc token = InputOf(input);
    OutputBuffer produced;
    returnedFlags = 0;
    // GSSAPI creates the context on the first step and updates it on later ones, so the same
    // holder must be passed throughout the exchange. An empty input is sent as no token at all.
    const OM_uint32 major = gss_init_sec_context(
        &minor, credential.Get(), context.InOut(), target.Get(), MechanismOid(mechanism), flags,
        GSS_C_INDEFINITE, GSS_C_NO_CHANNEL_BINDINGS, input.empty() ? GSS_C_NO_BUFFER : &token, nullptr,
        &produced.buffer, &returnedFlags, nullptr);
    // Copied whatever the status, because a failed step can still produce an error token for the
    // peer.
    output = produced.Copy();
    return Of(major, minor);
}

Status AcceptContext(const Credential& credential, Context& context, const Bytes& input, Bytes& output,
                     Name& clientName, Credential& delegated)
{
    OM_uint32 minor = 0;
    gss_buffer_desc token = InputOf(input);
    OutputBuffer produced;
    // Received in locals and handed to the caller's holders after the call, whatever its status,
    // so a returned handle has an owner and the handles held before are released. Without
    // delegation the credential holder ends up empty.
    gss_name_t source = GSS_C_NO_NAME;
    gss_cred_id_t delegatedHandle = GSS_C_NO_CREDENTIAL;
    const OM_uint32 major =
        gss_accept_sec_context(&minor, context.InOut(), credential.Get(), &token, GSS_C_NO_CHANNEL_BINDINGS,
                               &source, nullptr, &produced.buffer, nullptr, nullptr, &delegatedHandle);
    *clientName.Out() = source;
    *delegated.Out() = delegatedHandle;
    output = produced.Copy();
    return Of(major, minor);
}

Status ContextInitiatorName(const Context& context, std::string& name)
{
    OM_uint32 minor = 0;
    Name initiator;
    const OM_uint32 major = gss_inquire_context(&minor, context.Get(), initiator.Out(), nullptr, nullptr,
                                                nullptr, nullptr, nullptr, nullptr);
    if (GSS_ERROR(major))
    {
        return Of(major, minor);
    }
    return DisplayName(initiator.Get(), name);
}

// Undoes only what Enter achieved, in reverse order: the thread stops naming the cache before the
// cache is destroyed. It must run on the thread that called Enter, because the GSSAPI cache name
// is set per thread.
DefaultCredentialScope::~DefaultCredentialScope()
{
    OM_uint32 minor = 0;
    if (m_named)
    {
        // A null name removes the thread's setting, so GSSAPI goes back to the default cache.
        gss_krb5_ccache_name(&minor, m_hadPreviousName ? m_previousName.c_str() : nullptr, nullptr);
    }
    if (!m_stored)
    {
        return;
    }
    krb5_context kerberos = nullptr;
    if (krb5_init_context(&kerberos) == 0)
    {
        krb5_ccache cache = nullptr;
        if (krb5_cc_resolve(kerberos, m_cacheName.c_str(), &cache) == 0)
        {
            // Closes the cache handle as well, so no separate close follows.
            krb5_cc_destroy(kerberos, cache);
        }
        krb5_free_context(kerberos);
    }
}

Status DefaultCredentialScope::Enter(const Credential& credential)
{
    static std::atomic<unsigned long> s_next{0};
    // The process id and a counter keep scopes that are alive together from sharing a cache: the
    // first in process 4321 gets "MEMORY:orvane-delegated-4321-1". Enter is meant for one call per
    // object, as the members remember a single cache.
    m_cacheName = "MEMORY:orvane-delegated-" + std::to_string(::getpid()) + "-" + std::to_string(++s_next);
    OM_uint32 minor = 0;
    gss_key_value_element_desc element{"ccache", m_cacheName.c_str()};
    gss_key_value_set_desc store{1, &element};
    const OM_uint32 major = gss_store_cred_into(&minor, credential.Get(), GSS_C_INITIATE, gss_mech_krb5, 1, 1,
                                                &store, nullptr, nullptr);
    if (GSS_ERROR(major))
    {
        return Of(major, minor);
    }
    // Set before the naming step, so that the destructor removes the cache even when naming fails.
    m_stored = true;
    const char* previous = nullptr;
    const OM_uint32 named = gss_krb5_ccache_name(&minor, m_cacheName.c_str(), &previous);
    if (GSS_ERROR(named))
    {
        return Of(named, minor);
    }
    // GSSAPI keeps the previous name only until this thread's next call: copied at once. Without
    // a name set before, it gives the default cache's name; restoring that one would pin the
    // thread to it, so the name is then unset again instead.
    m_previousName = previous != nullptr ? previous : "";
    // If the thread had no name and the default is "FILE:/tmp/x", GSSAPI returns that same text,
    // the comparison yields false and the destructor unsets the name. A different previous name is
    // restored.
    m_hadPreviousName = previous != nullptr && m_previousName != DefaultCacheName();
    m_named = true;
    return Of(major, 0);
}
} // namespace Orvane::Support::Gss
