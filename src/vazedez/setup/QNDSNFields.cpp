/*
 * Turns the settings a new DSN starts with into a list of fields for a setup tool. ListDSNFields
 * walks the settings in order and passes each pair to MakeField, which looks the key up in the
 * prompt table.
 */
#include "vazedez/setup/QNDSNFields.h"

#include "vazedez/base/QNAuthMech.h"

namespace Orvane::Vazedez
{
namespace
{
struct FieldPrompt
{
    const char16_t* key;
    QNDSNFieldPrompt prompt;
    std::vector<std::string> choices;
};

const std::vector<FieldPrompt>& Prompts()
{
    const std::vector<std::string> switches{"0", "1"};
    // Built once, on the first call. The mechanism choices come from AuthMechToString, so they are
    // spelled the way the driver itself writes the values.
    static const std::vector<FieldPrompt> prompts{
        {u"AuthMech",
         QNDSNFieldPrompt::kList,
         {AuthMechToString(kAuthMechNone), AuthMechToString(kAuthMechUserPassword),
          AuthMechToString(kAuthMechHostedGateway), AuthMechToString(kAuthMechKerberos)}},
        {u"EnableDoubleBuffer", QNDSNFieldPrompt::kList, switches},
        {u"UseUnicodeSqlCharacterTypes", QNDSNFieldPrompt::kList, switches},
        {u"CheckSelectStmtHint", QNDSNFieldPrompt::kList, switches},
        {u"SSL", QNDSNFieldPrompt::kList, switches},
        {u"AllowHostNameCNMismatch", QNDSNFieldPrompt::kList, switches},
        {u"AllowSelfSignedServerCert", QNDSNFieldPrompt::kList, switches},
        {u"UseSystemTrustStore", QNDSNFieldPrompt::kList, switches},
        {u"TrustedCerts", QNDSNFieldPrompt::kFile, {}},
    };
    return prompts;
}

QNDSNField MakeField(const Support::orvane_wstring& name, const Support::orvane_wstring& value)
{
    // A key without an entry in the table, such as "Host", stays a text field with no choices.
    QNDSNField field{name, value, QNDSNFieldPrompt::kText, {}};
    for (const FieldPrompt& prompt : Prompts())
    {
        if (name.IsEqual(Support::orvane_wstring(prompt.key), false))
        {
            field.prompt = prompt.prompt;
            field.choices = prompt.choices;
        }
    }
    return field;
}
} // namespace

std::vector<QNDSNField> ListDSNFields(const DriverSupport::DSDefaultProperties& newDSNSettings)
{
    const Support::orvane_wstring authMech(u"AuthMech");
    std::vector<QNDSNField> fields;
    for (const auto& [name, value] : newDSNSettings)
    {
        fields.push_back(MakeField(name, value));
        if (name.IsEqual(authMech, false))
        {
            // The user name is put in here, with no value, directly after the mechanism; settings
            // without "AuthMech" give no such field.
            fields.push_back(MakeField(Support::orvane_wstring(u"UID"), Support::orvane_wstring(u"")));
        }
    }
    return fields;
}
} // namespace Orvane::Vazedez
