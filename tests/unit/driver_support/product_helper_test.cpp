// The product information: the factory's names, the encrypted product-information file next to
// the library that overrides them (read whole or not at all, decoded as UTF-8), the names the
// setting reader gets, the log-file prefix, and getters called from many threads at once.
#include "../common/CapturingLogger.h"
#include "../common/SettingsFixture.h"
#include "driver_support/DSAesCipher.h"
#include "driver_support/DSProductFile.h"
#include "driver_support/DSProductHelper.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

using namespace Orvane;
using DriverSupport::DSProductHelper;
using Support::orvane_wstring;

namespace
{
// The pass phrase has 32 characters and the salt sixteen hexadecimal digits, so MakeCipherKey
// returns a key and the optional may be dereferenced.
const DriverSupport::DSCipherKey& TestKey()
{
    static const DriverSupport::DSCipherKey key =
        *DriverSupport::MakeCipherKey("0123456789abcdefghijklmnopqrstuv", "00112233aabbccdd");
    return key;
}

// DSProductHelper and the setting reader keep their state for the whole process, so this fixture
// clears it around every test and gives each process a product file of its own.
class ProductHelperTest : public OrvaneTest::SettingsFixture
{
protected:
    // What an earlier test left behind is cleared first. The key is set after the reset, so the
    // reset cannot undo it.
    void SetUp() override
    {
        Support::OrvaneSettingReader::Uninitialize();
        DSProductHelper::ResetForTests();
        DSProductHelper::SetProductKey(TestKey());
        // A name of its own: parallel test processes share the library's directory.
        m_fileName = "product-" + std::to_string(::getpid()) + ".did";
    }
    // Most of the work is for the next test: a product file left next to the library would stay on
    // disk. Removing a file that was never written is no error, so tests without one need no
    // special case.
    void TearDown() override
    {
        std::filesystem::remove(Path());
        DSProductHelper::ResetForTests();
        SettingsFixture::TearDown();
    }

    std::string Path() const { return DSProductHelper::GetModuleDirectoryBytes() + m_fileName; }

    // Encrypts the text with the iteration count that the product file uses and drops the last cut
    // bytes; 16 removes one AES block. The temporary stream closes at the end of its statement, so
    // the file is complete on return.
    void WriteProductFile(const std::string& xml, std::size_t cut = 0) const
    {
        std::string bytes = DriverSupport::EncryptAes256Cbc(xml, TestKey(), DriverSupport::kProductKeyIterations);
        bytes.resize(bytes.size() - cut);
        std::ofstream(Path(), std::ios::binary) << bytes;
    }

    // Registers the names a factory would give. Tests that use a product file write it before they
    // call this, so it is in place when the product information is first needed.
    void SetFactoryInfo(const char* driverName = "Orvane Quillon Driver")
    {
        const orvane_wstring ini(u".Quillon.ini");
        DSProductHelper::SetProductInfo(orvane_wstring(m_fileName), orvane_wstring(driverName),
                                        orvane_wstring(u"1.0.8.1011"), &ini, orvane_wstring(u"Orvane"));
    }

    std::string m_fileName;
};

// Each oddity serves a check: blanks and a line end around the vendor, names at two depths, and a
// repeated element. \xc3\x9c is a U umlaut in UTF-8, and the literal is split after it because b
// and e would be read as further hexadecimal digits.
const char* const kFullProduct = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<product>\n"
                                 "  <vendor-name>  Acme\n  </vendor-name>\n"
                                 "  <names>\n"
                                 "    <driver-name>Acme \xc3\x9c" "ber Driver</driver-name>\n"
                                 "  </names>\n"
                                 "  <deep><deeper><version-number>2.5</version-number></deeper></deep>\n"
                                 "  <access-mode>rw</access-mode>\n"
                                 "  <use-system-trust-store>0</use-system-trust-store>\n"
                                 "  <use-system-trust-store>1</use-system-trust-store>\n"
                                 "</product>\n";
} // namespace

TEST_F(ProductHelperTest, WithoutAProductFileTheFactoryNamesHold)
{
    SetFactoryInfo();
    EXPECT_EQ(DSProductHelper::GetVendorName().GetAsUTF8(), "Orvane");
    EXPECT_EQ(DSProductHelper::GetDriverName().GetAsUTF8(), "Orvane Quillon Driver");
    EXPECT_EQ(DSProductHelper::GetVersionNumber().GetAsUTF8(), "1.0.8.1011");
    // With no file to say otherwise, the system trust store is off and the driver is read-only.
    EXPECT_FALSE(DSProductHelper::GetUseSystemTrustStore());
    EXPECT_TRUE(DSProductHelper::IsReadOnly());
    // The path is built from the vendor and the driver name, and the log prefix is the driver name
    // without its blanks.
    EXPECT_EQ(DSProductHelper::GetRegistryPath().GetAsUTF8(), "Orvane\\Orvane Quillon Driver");
    EXPECT_EQ(DSProductHelper::GetLogFileNamePrefix().GetAsUTF8(), "OrvaneQuillonDriver");

    OrvaneTest::CapturingLogger logger;
    DSProductHelper::LogProductInfo(logger);
    const std::vector<std::string> lines = logger.Texts(Support::kLogLevelDebug);
    // Stops the test here, since the lines are then read by index.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "Vendor name: Orvane");
    EXPECT_EQ(lines[3], "Driver is read-only");
    // The end of this line holds for a 64-bit build.
    EXPECT_TRUE(lines[4].ends_with(" loaded this 64-bit driver")) << lines[4];
}

TEST_F(ProductHelperTest, TheProductFileOverridesTheNamesAndTheTrustStoreDefault)
{
    WriteProductFile(kFullProduct);
    SetFactoryInfo();
    EXPECT_EQ(DSProductHelper::GetVendorName().GetAsUTF8(), "Acme") << "trimmed";
    EXPECT_EQ(DSProductHelper::GetDriverName().GetAsUTF8(), "Acme \xc3\x9c" "ber Driver") << "read as UTF-8";
    EXPECT_EQ(DSProductHelper::GetVersionNumber().GetAsUTF8(), "2.5") << "two levels deep";
    EXPECT_TRUE(DSProductHelper::GetUseSystemTrustStore()) << "the later element wins";
    EXPECT_FALSE(DSProductHelper::IsReadOnly());
    // The registry path follows the names from the file, not those of the factory.
    EXPECT_EQ(DSProductHelper::GetRegistryPath().GetAsUTF8(), "Acme\\Acme \xc3\x9c" "ber Driver");
    // Reads the properties directly, to show that only elements with text of their own become
    // entries and the ones around them do not.
    const auto properties = DSProductHelper::GetProductProperties(DSProductHelper::GetProductFilePath());
    EXPECT_EQ(properties->count(orvane_wstring(u"names")), 0u) << "an element holding others is no property";
    EXPECT_EQ(properties->count(orvane_wstring(u"product")), 0u);
}

TEST_F(ProductHelperTest, EmptyPropertiesKeepTheFactoryValues)
{
    // The driver name is a single blank: after trimming it is empty, just like the vendor, and an
    // empty value does not override.
    WriteProductFile("<p><vendor-name></vendor-name><driver-name> </driver-name></p>");
    SetFactoryInfo();
    EXPECT_EQ(DSProductHelper::GetVendorName().GetAsUTF8(), "Orvane");
    EXPECT_EQ(DSProductHelper::GetDriverName().GetAsUTF8(), "Orvane Quillon Driver");
}

TEST_F(ProductHelperTest, AFileThatDoesNotDecryptWholeGivesNoProperties)
{
    // Without its last block the file still decrypts, all but the padding, to a text holding
    // every property: none of it may be used.
    WriteProductFile(kFullProduct, 16);
    SetFactoryInfo();
    EXPECT_EQ(DSProductHelper::GetVendorName().GetAsUTF8(), "Orvane");
    EXPECT_TRUE(DSProductHelper::GetProductProperties(DSProductHelper::GetProductFilePath())->empty());
}

TEST_F(ProductHelperTest, AnotherKeyOrNoKeyReadsNothing)
{
    WriteProductFile(kFullProduct);
    // A valid key that differs from the one the file was written with. The result is the factory
    // names, not an error.
    DSProductHelper::SetProductKey(*DriverSupport::MakeCipherKey("another pass phrase of 32 chars.", "0000000000000000"));
    SetFactoryInfo();
    EXPECT_EQ(DSProductHelper::GetVendorName().GetAsUTF8(), "Orvane");

    // The reset drops what the first half has loaded; otherwise the second half could be answered
    // from it.
    DSProductHelper::ResetForTests();
    DSProductHelper::SetProductKey(DriverSupport::DSCipherKey{});
    SetFactoryInfo();
    EXPECT_TRUE(DSProductHelper::GetProductProperties(DSProductHelper::GetProductFilePath())->empty());
}

TEST(ProductXml, LeafElementsAreReadUntilAParseError)
{
    // The end tag after <broken> does not match, so parsing stops there. The leaves read before
    // that are kept, and the second a replaces the first.
    const auto properties = DriverSupport::ParseProductXml("<p><a> x </a><b>1</b><a>y</a><broken></p>");
    EXPECT_EQ(properties.at(orvane_wstring(u"a")).GetAsUTF8(), "y");
    EXPECT_EQ(properties.at(orvane_wstring(u"b")).GetAsUTF8(), "1");
    EXPECT_TRUE(DriverSupport::ParseProductXml("not xml at all").empty());
}

TEST(CipherKey, SaltsAreSixteenHexadecimalDigits)
{
    EXPECT_TRUE(DriverSupport::MakeCipherKey("p", "0123456789ABCDEF").has_value());
    // One digit too few, one too many, and a letter just past f.
    for (const char* salt : {"", "0123456789abcde", "0123456789abcdef0", "0123456789abcdeg"})
    {
        EXPECT_FALSE(DriverSupport::MakeCipherKey("p", salt).has_value()) << salt;
    }
    const auto key = DriverSupport::MakeCipherKey("pass phrase", "0001020304050607");
    const std::string secret = "text of any length, including \0 bytes";
    // Both directions have to use the same number of iterations, 5 here. With 6 the derived key
    // differs, and the result is empty instead of damaged text.
    EXPECT_EQ(DriverSupport::DecryptAes256Cbc(DriverSupport::EncryptAes256Cbc(secret, *key, 5), *key, 5), secret);
    EXPECT_FALSE(DriverSupport::DecryptAes256Cbc(DriverSupport::EncryptAes256Cbc(secret, *key, 5), *key, 6));
}

TEST_F(ProductHelperTest, LogFileNamePrefixDropsCharactersUnsafeInFileNames)
{
    // Separators, blanks and the other listed signs are dropped without a replacement; letters,
    // the digit and the dot stay.
    SetFactoryInfo("My: Driver/2\\x #%&{}<>*?$!'\"@+`|=.d");
    EXPECT_EQ(DSProductHelper::GetLogFileNamePrefix().GetAsUTF8(), "MyDriver2x.d");
}

TEST_F(ProductHelperTest, TheSettingReaderReadsTheProductsRegistryKeyAndIniFile)
{
    // No ini file next to the library: the registry key of the product.
    m_directory.Write("user.ini", "[SOFTWARE\\Orvane\\Orvane Quillon Driver\\Driver]\nLogLevel=6\n");
    SetFactoryInfo();
    // The reader looks in the subkey Driver below the product's registry path.
    EXPECT_EQ(Support::OrvaneSettingReader::GetSetting("LogLevel"), "6");

    // The derived ini file name, looked up next to the library, wins over the registry.
    Support::OrvaneSettingReader::Uninitialize();
    // The process number keeps parallel runs apart, as both names are used outside the test's own
    // directory.
    const std::string probe = "Probe" + std::to_string(::getpid());
    // The name expected for a null ini name: vendor Orvane and driver "Probe12 Driver" give
    // orvane.probe12.ini, in lower case and without the word Driver.
    const std::string ini = DSProductHelper::GetModuleDirectoryBytes() + "orvane.probe" + std::to_string(::getpid()) + ".ini";
    std::ofstream(ini) << "[Driver]\nLogLevel=2\n";
    DSProductHelper::SetProductInfo(orvane_wstring(m_fileName), orvane_wstring(probe + " Driver"),
                                    orvane_wstring(u"1"), nullptr, orvane_wstring(u"Orvane"));
    // The same product has level 6 in the registry, so a 2 can have come only from the ini file.
    m_directory.Write("user.ini", "[SOFTWARE\\Orvane\\" + probe + " Driver\\Driver]\nLogLevel=6\n");
    EXPECT_EQ(Support::OrvaneSettingReader::GetSetting("LogLevel"), "2") << ini;
    // TearDown removes the product file alone, so this one has to be deleted here.
    std::filesystem::remove(ini);
}

TEST_F(ProductHelperTest, GettersFromManyThreadsLoadTheFileOnce)
{
    WriteProductFile(kFullProduct);
    SetFactoryInfo();
    // The threads count mismatches, and the one expectation follows after they have ended.
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
    {
        // No getter is called before the threads start, so they compete for the first use. They
        // capture by reference, which is sound because all are joined before the test returns.
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i)
            {
                if (DSProductHelper::GetVendorName().GetAsUTF8() != "Acme" ||
                    DSProductHelper::GetLogFileNamePrefix().GetAsUTF8() != "Acme\xc3\x9c" "berDriver" ||
                    !DSProductHelper::GetUseSystemTrustStore())
                {
                    ++wrong;
                }
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
}
