// The one place the driver calls GSSAPI (MIT krb5): owning holders of names, credentials and
// contexts, and one function per exchange step. Every step returns its GSSAPI status and never
// throws; the Kerberos credential classes turn a failed status into their exception.
#pragma once

#include <cstdint>
#include <gssapi/gssapi.h>
#include <string>
#include <vector>

namespace Orvane::Support::Gss
{
using Bytes = std::vector<std::uint8_t>;

struct Status
{
    OM_uint32 major = GSS_S_COMPLETE;
    OM_uint32 minor = 0;

    bool Failed() const noexcept { return GSS_ERROR(major) != 0; }
    bool ContinueNeeded() const noexcept { return (major & GSS_S_CONTINUE_NEEDED) != 0; }
};

// The readable text of a status: the GSSAPI text of the major code, then the mechanism's text of
// the minor code, joined by ": "; "Status Code: <major>" when GSSAPI has no text for either.
std::string StatusText(const Status& status);
// A status with no GSSAPI text behind it (a failure found by the driver itself), shown as given.
Status Failure(OM_uint32 major = GSS_S_FAILURE) noexcept;

template <typename Handle, OM_uint32 (*Release)(OM_uint32*, Handle*)> class Holder
{
public:
    Holder() noexcept = default;
    ~Holder() { Reset(); }
    Holder(Holder&& other) noexcept : m_handle(other.m_handle) { other.m_handle = nullptr; }
    Holder& operator=(Holder&& other) noexcept
    {
        if (this != &other)
        {
            Reset();
            m_handle = other.m_handle;
            other.m_handle = nullptr;
        }
        return *this;
    }
    Holder(const Holder&) = delete;
    Holder& operator=(const Holder&) = delete;

    bool IsEmpty() const noexcept { return m_handle == nullptr; }
    Handle Get() const noexcept { return m_handle; }
    // Where a GSSAPI call writes a new handle: the one held before is released first.
    Handle* Out() noexcept
    {
        Reset();
        return &m_handle;
    }
    // The handle for a call that may replace it in place (a context being negotiated).
    Handle* InOut() noexcept { return &m_handle; }
    void Reset() noexcept
    {
        if (m_handle != nullptr)
        {
            OM_uint32 minor = 0;
            Release(&minor, &m_handle);
            m_handle = nullptr;
        }
    }

private:
    Handle m_handle = nullptr;
};

OM_uint32 ReleaseContext(OM_uint32* minor, gss_ctx_id_t* context);

using Name = Holder<gss_name_t, gss_release_name>;
using Credential = Holder<gss_cred_id_t, gss_release_cred>;
using Context = Holder<gss_ctx_id_t, ReleaseContext>;

// A Kerberos principal ("alice@REALM", "alice": the default realm is added), UTF-8.
Status ImportPrincipal(const std::string& principal, Name& name);
// A service target "HTTP@host" (host-based service form).
Status ImportService(const std::string& target, Name& name);
// The canonical text of a name ("alice@REALM").
Status DisplayName(gss_name_t name, std::string& text);

// Kerberos credentials to initiate (accept false) or accept (accept true) contexts with, of the
// principal given or, without one, of the default credential cache or keytab.
Status AcquireCredential(const Name* principal, bool accept, Credential& credential);
// The credential's principal; empty when it has none (acceptor credentials for any key of the
// keytab).
Status CredentialName(const Credential& credential, std::string& name);

// The mechanism of a client context: Kerberos tokens as they are, or wrapped in SPNEGO, the form
// HTTP Negotiate sends.
enum class Mechanism
{
    Kerberos,
    Spnego,
};

// One initiator step: a new exchange when context is empty, else the next one with input.
// flags: the GSS_C_*_FLAG bits requested; returnedFlags: those the context has.
Status InitContext(const Credential& credential, const Name& target, OM_uint32 flags, Context& context,
                   const Bytes& input, Bytes& output, OM_uint32& returnedFlags,
                   Mechanism mechanism = Mechanism::Kerberos);
// One acceptor step; on completion clientName holds the initiator's name and delegated any
// credential the client delegated.
Status AcceptContext(const Credential& credential, Context& context, const Bytes& input, Bytes& output,
                     Name& clientName, Credential& delegated);
// The initiator's name of an accepted context.
Status ContextInitiatorName(const Context& context, std::string& name);

// Makes a delegated credential this thread's default credentials for as long as the object lives:
// it is stored into a credential cache in memory of its own, named as the thread's cache, and both
// are undone by the destructor (also when the code in between throws).
class DefaultCredentialScope
{
public:
    DefaultCredentialScope() = default;
    ~DefaultCredentialScope();
    DefaultCredentialScope(const DefaultCredentialScope&) = delete;
    DefaultCredentialScope& operator=(const DefaultCredentialScope&) = delete;

    Status Enter(const Credential& credential);

private:
    std::string m_cacheName;
    std::string m_previousName;
    bool m_hadPreviousName = false;
    bool m_stored = false;
    bool m_named = false;
};
} // namespace Orvane::Support::Gss
