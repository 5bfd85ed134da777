// What the tests of the setup dialogs stand on: an odbc.ini and a registry of the test's own, the
// driver's product names, and a driver configuration loaded from a setup request's attributes.
#pragma once

#include "../common/CapturingLogger.h"
#include "../common/ScriptedDialogHost.h"
#include "../driver_support/DSNStoreFixture.h"
#include "vazedez/setup/QNDSNConfiguration.h"

#include <initializer_list>
#include <memory>
#include <string>

namespace OrvaneTest
{
class SetupDialogs : public DSNStoreFixture
{
protected:
    SetupDialogs() : DSNStoreFixture("Orvane", "Orvane Quillon Driver") {}

    // A configuration of the request type loaded from the items ("key=value").
    std::unique_ptr<Orvane::Vazedez::QNDSNConfiguration>
    Configuration(int requestType, std::initializer_list<const char*> items)
    {
        auto configuration = std::make_unique<Orvane::Vazedez::QNDSNConfiguration>(
            Orvane::Support::orvane_wstring("Vazedez"), &m_logger, requestType);
        std::u16string text;
        for (const char* item : items)
        {
            text += W(item).GetAsWString() + u'\0';
        }
        configuration->Load(Orvane::Support::orvane_wstring(text));
        return configuration;
    }

    std::string Setting(const Orvane::DriverSupport::DSDSNConfiguration& configuration, const char* key) const
    {
        return U(configuration.GetSetting(W(key)));
    }

    CapturingLogger m_logger;
    ScriptedDialogHost m_host;
};
} // namespace OrvaneTest
