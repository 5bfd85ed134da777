// The DSN setup entry points of the driver library, which unixODBC's SQLConfigDataSource (and so
// its tools) call: each converts its texts and hands the request to the shared setup body with the
// driver's configuration; and the list of a DSN's fields that unixODBC's setup tools show. Nothing
// thrown inside leaves them.
#include "driver_support/DSConfigDSN.h"
#include "vazedez/setup/QNDSNConfiguration.h"
#include "vazedez/setup/QNDSNFields.h"
#include "vazedez/setup/QNDialogProgram.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <odbcinst.h>
#include <string>
#include <vector>

namespace
{
Orvane::DriverSupport::DSSetupHooks Hooks()
{
    Orvane::DriverSupport::DSSetupHooks hooks;
    hooks.createConfiguration = &Orvane::Vazedez::CreateDSNConfiguration;
    hooks.showDialog = &Orvane::Vazedez::ShowDSNConfigurationDialog;
    hooks.canShowDialog = &Orvane::Vazedez::CanShowDSNConfigurationDialog;
    return hooks;
}

// A node of the property list of unixODBC's installer library (its public interface for setup
// tools): the installer makes the first nodes, the driver appends its own, and the installer frees
// every node, its choice list and its help text with free().
constexpr std::size_t kPropertyTextSize = 1001; // 1000 bytes and the NUL
struct InstallerProperty
{
    InstallerProperty* next;
    char name[kPropertyTextSize];
    char value[kPropertyTextSize];
    int promptType;
    char** promptData; // ended by a null entry
    char* help;
    void* widget;
    int refresh;
    void* library;
};
static_assert(sizeof(InstallerProperty) == 2056 && offsetof(InstallerProperty, promptType) == 2012 &&
              offsetof(InstallerProperty, library) == 2048);

constexpr int kPropertiesSucceeded = 0;
constexpr int kPropertiesFailed = 2;

int PromptTypeOf(Orvane::Vazedez::QNDSNFieldPrompt prompt)
{
    switch (prompt)
    {
    case Orvane::Vazedez::QNDSNFieldPrompt::kList:
        return 2;
    case Orvane::Vazedez::QNDSNFieldPrompt::kFile:
        return 4;
    case Orvane::Vazedez::QNDSNFieldPrompt::kText:
        break;
    }
    return 1;
}

// UTF-8, cut before a character that does not fit whole.
void CopyText(char (&target)[kPropertyTextSize], const Orvane::Support::orvane_wstring& text)
{
    const std::string bytes = text.GetAsUTF8();
    std::size_t length = std::min(bytes.size(), kPropertyTextSize - 1);
    while (length < bytes.size() && length > 0 && (static_cast<unsigned char>(bytes[length]) & 0xC0) == 0x80)
    {
        --length;
    }
    std::memcpy(target, bytes.data(), length);
    target[length] = '\0';
}

// The choice list in memory the installer frees: one block of the pointers and the texts behind
// them.
char** MakeChoices(const std::vector<std::string>& choices)
{
    std::size_t bytes = (choices.size() + 1) * sizeof(char*);
    for (const std::string& choice : choices)
    {
        bytes += choice.size() + 1;
    }
    auto** list = static_cast<char**>(std::calloc(1, bytes));
    if (list != nullptr)
    {
        char* text = reinterpret_cast<char*>(list + choices.size() + 1);
        for (std::size_t i = 0; i < choices.size(); ++i)
        {
            list[i] = text;
            std::memcpy(text, choices[i].c_str(), choices[i].size() + 1);
            text += choices[i].size() + 1;
        }
    }
    return list;
}

int AppendProperties(InstallerProperty* last)
{
    Orvane::DriverSupport::DSDefaultProperties settings;
    if (last == nullptr || !Orvane::DriverSupport::GetNewDSNSettingsInternal(Hooks(), settings))
    {
        return kPropertiesFailed;
    }
    while (last->next != nullptr)
    {
        last = last->next;
    }
    for (const Orvane::Vazedez::QNDSNField& field : Orvane::Vazedez::ListDSNFields(settings))
    {
        auto* property = static_cast<InstallerProperty*>(std::calloc(1, sizeof(InstallerProperty)));
        if (property == nullptr)
        {
            return kPropertiesFailed;
        }
        last->next = property;
        last = property;
        CopyText(property->name, field.name);
        CopyText(property->value, field.value);
        property->promptType = PromptTypeOf(field.prompt);
        if (!field.choices.empty() && (property->promptData = MakeChoices(field.choices)) == nullptr)
        {
            property->promptType = PromptTypeOf(Orvane::Vazedez::QNDSNFieldPrompt::kText);
        }
    }
    return kPropertiesSucceeded;
}

} // namespace

#pragma GCC visibility push(default)
// A failure of either, also one before the request is served (converting the texts), posts
// installer error 11 with its text.
extern "C" BOOL INSTAPI ConfigDSN(HWND hwndParent, WORD fRequest, LPCSTR lpszDriver, LPCSTR lpszAttributes)
{
    return Orvane::DriverSupport::RunSetupEntry(
        [&]
        {
            return Orvane::DriverSupport::ConfigDSNInternal(
                hwndParent, fRequest, Orvane::Support::orvane_wstring(lpszDriver),
                Orvane::DriverSupport::AttributeListFromNarrow(lpszAttributes), Hooks());
        });
}

extern "C" BOOL INSTAPI ConfigDSNW(HWND hwndParent, WORD fRequest, LPCWSTR lpszDriver, LPCWSTR lpszAttributes)
{
    return Orvane::DriverSupport::RunSetupEntry(
        [&]
        {
            return Orvane::DriverSupport::ConfigDSNInternal(
                hwndParent, fRequest,
                Orvane::Support::orvane_wstring(reinterpret_cast<const char16_t*>(lpszDriver)),
                Orvane::DriverSupport::AttributeListFromWide(
                    reinterpret_cast<const char16_t*>(lpszAttributes)),
                Hooks());
        });
}

// Appends the driver's DSN fields to the installer's list, whose last node is given.
extern "C" int INSTAPI ODBCINSTGetProperties(void* lastProperty)
{
    try
    {
        return AppendProperties(static_cast<InstallerProperty*>(lastProperty));
    }
    catch (...)
    {
        return kPropertiesFailed;
    }
}
#pragma GCC visibility pop
