// A driver-wide setting reader over an ini file and a registry folder in a temp directory.
#pragma once

#include "TempDirectory.h"
#include "support/settings/OrvaneSettingReader.h"

#include <gtest/gtest.h>
#include <memory>

namespace OrvaneTest
{
class SettingsFixture : public testing::Test
{
protected:
    SettingsFixture() : m_registry("ORVANE_REGISTRY_DIR", m_directory.Path().c_str()) {}

    // Starts a reader on driver.ini (when given) and the registry key "Vendor\Driver".
    void StartReader(const std::string* iniContent)
    {
        Orvane::Support::OrvaneSettingReader::Uninitialize();
        std::string iniName;
        if (iniContent != nullptr)
        {
            m_directory.Write("driver.ini", *iniContent);
            iniName = m_directory.File("driver.ini");
        }
        Orvane::Support::OrvaneSettingReader::Initialize(Orvane::Support::orvane_wstring(iniName),
                                                         Orvane::Support::orvane_wstring("Vendor\\Driver"),
                                                         Orvane::Support::orvane_wstring("Driver"));
    }
    void StartReader(const std::string& iniContent) { StartReader(&iniContent); }

    void TearDown() override { Orvane::Support::OrvaneSettingReader::Uninitialize(); }

    TempDirectory m_directory;

private:
    ScopedEnvironment m_registry;
};
} // namespace OrvaneTest
