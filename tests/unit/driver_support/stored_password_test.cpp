// The stored-password cipher: fixed vectors of both stored forms (made with an independent AES
// implementation), round trips, failures under another key, damaged texts, the key file and its
// safety, and the driver-wide settings read only where a password needs them.
#include "../common/SettingsFixture.h"
#include "../common/TempDirectory.h"
#include "driver_support/DSStoredPassword.h"
#include "support/exceptions/ErrorException.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace Orvane;
using DriverSupport::DecryptStoredPassword;
using DriverSupport::DSEncryptionSettings;
using DriverSupport::EncryptPasswordForStorage;

namespace
{
// Ten bytes for eight characters, so a length counted in characters would show up as a wrong
// result.
const std::string kPassword = "P\xc3\xa4ssw\xc3\xb6rd"; // "Pässwörd" in UTF-8
const std::string
    kFileKeyHex("000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F"); // bytes 0 to 31
// The twelve bytes that follow the prefix in the fixed vectors, A0 to AB, so that encrypting with
// them must give those vectors again.
const std::array<std::uint8_t, 12> kIv{0xa0, 0xa1, 0xa2, 0xa3, 0xa4, 0xa5,
                                       0xa6, 0xa7, 0xa8, 0xa9, 0xaa, 0xab};

// The message key and first parameter of what the body throws; empty when nothing is thrown.
std::pair<std::string, std::string> FailureOf(const std::function<void()>& body)
{
    try
    {
        body();
    }
    catch (const Support::ErrorException& e)
    {
        // Some messages have no parameter, and front() on an empty list is undefined, hence the
        // check.
        const auto& parameters = e.GetMessageParameters();
        return {e.GetMessageKeyOrText().GetAsUTF8(),
                parameters.empty() ? "" : parameters.front().GetAsUTF8()};
    }
    return {};
}

// Every test gets a temporary directory of its own, so a key file made by one cannot serve
// another.
class StoredPassword : public testing::Test
{
protected:
    // Gives only the settings; the file does not exist until WriteKeyFile or a first encryption
    // makes it.
    DSEncryptionSettings WithKeyFile() const
    {
        return DSEncryptionSettings::Defaults(m_directory.File("pwd.key"));
    }
    // A key file as the driver makes it: private to its user.
    void WriteKeyFile(const std::string& content) const
    {
        // A new file's mode depends on the umask and is often 0644, which the driver refuses, so
        // the mode is set explicitly afterwards.
        m_directory.Write("pwd.key", content);
        ::chmod(m_directory.File("pwd.key").c_str(), 0600);
    }

    OrvaneTest::TempDirectory m_directory;
};
} // namespace

TEST_F(StoredPassword, TheOldHexFormDecryptsFromFixedVectors)
{
    // Settings without a key file: the old form depends on the key text and the salt.
    const DSEncryptionSettings settings = DSEncryptionSettings::Defaults();
    struct Case
    {
        const char* stored;
        std::string plain;
    };
    // The old form is bare hexadecimal in blocks of 16 bytes, 32 digits each. Six characters fit
    // one block, sixteen need a second one that is all padding, and the 18 bytes of the umlaut
    // case also take two. An empty text means an empty password.
    const Case cases[] = {
        {"8ADC861042999A1F74EB4A0700D3EF68", "s3cret"},
        {"8a8cc896ddc011cc38e872e9516a024e", "s3cret"}, // lower-case digits read alike
        {"CF486C220C87A96373E8D396AC7080158B2796B1188B6B304C74145103C485F5",
         "0123456789abcdef"}, // whole pad block
        {"7C4368C20AF8830FC91A12F61350B54AE5C297F4EE5831EF7E6B3DDB51AF8472", kPassword + "-0123456"},
        {"", ""},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(DecryptStoredPassword(c.stored, settings), c.plain) << c.stored;
    }
}

TEST_F(StoredPassword, TheNewFormDecryptsFromFixedVectorsOfEachKey)
{
    // The line end after the key is accepted.
    WriteKeyFile(kFileKeyHex + "\n");
    // V1F marks a text under the key file and V1P, below, one under the key text. After the prefix
    // come 24 digits of IV and then 52 digits, or 26 bytes: the ten of the password and sixteen
    // more.
    EXPECT_EQ(DecryptStoredPassword(
                  "V1F:A0A1A2A3A4A5A6A7A8A9AAABB6DBD85E36BCC1091001549F7785B72CB6F06A8561BE1D17E040",
                  WithKeyFile()),
              kPassword);
    EXPECT_EQ(DecryptStoredPassword(
                  "V1P:A0A1A2A3A4A5A6A7A8A9AAAB6B94D5ABD4ACE65674E75FF8C2AE4D5CF111BC29495BF7EF4385",
                  DSEncryptionSettings::Defaults()),
              kPassword);
    // The encryptor writes the same bytes for the same IV.
    EXPECT_EQ(DriverSupport::Detail::EncryptWithIv(kPassword, WithKeyFile(), kIv),
              "V1F:A0A1A2A3A4A5A6A7A8A9AAABB6DBD85E36BCC1091001549F7785B72CB6F06A8561BE1D17E040");
}

TEST_F(StoredPassword, NewValuesTakeARandomIvAndRoundTrip)
{
    const DSEncryptionSettings settings = WithKeyFile();
    const std::string first = EncryptPasswordForStorage(kPassword, settings);
    const std::string second = EncryptPasswordForStorage(kPassword, settings);
    EXPECT_TRUE(first.starts_with("V1F:")) << first;
    EXPECT_NE(first, second) << "equal passwords give different texts";
    EXPECT_EQ(DecryptStoredPassword(first, settings), kPassword);
    EXPECT_EQ(DecryptStoredPassword(second, settings), kPassword);
    // An empty password is stored as an empty text, without prefix or IV.
    EXPECT_EQ(EncryptPasswordForStorage("", settings), "");
    EXPECT_EQ(first.find_first_not_of("V1F:0123456789ABCDEF"), std::string::npos) << "upper-case hex only";
}

TEST_F(StoredPassword, TheFirstSaveCreatesAPrivateKeyFileThatLaterSavesKeep)
{
    // The folder sub does not exist yet, so the first encryption has to make it as well as the
    // file.
    const DSEncryptionSettings settings = DSEncryptionSettings::Defaults(m_directory.File("sub/pwd.key"));
    const std::string stored = EncryptPasswordForStorage("x", settings);
    struct stat info
    {
    };
    ASSERT_EQ(::stat(settings.keyFile.c_str(), &info), 0);
    // The mask drops the file type that st_mode also holds, leaving the permission bits.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    const std::string key = m_directory.Read("sub/pwd.key");
    // A second save finds the file and uses it; a new key would make the first stored text
    // unreadable.
    EncryptPasswordForStorage("y", settings);
    EXPECT_EQ(m_directory.Read("sub/pwd.key"), key) << "the key file is never replaced";
    EXPECT_EQ(DecryptStoredPassword(stored, settings), "x");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_directory.Path() / "sub"),
                            std::filesystem::directory_iterator()),
              1)
        << "no temporary file is left";
}

TEST_F(StoredPassword, WhereNoKeyFileCanBeMadeOnlyAKeyTextOfTheInstallationsOwnServes)
{
    // A regular file stands where the path needs a folder, so the key file cannot be made, not
    // even by root.
    m_directory.Write("file", "");
    DSEncryptionSettings settings = DSEncryptionSettings::Defaults(m_directory.File("file/pwd.key"));
    // The built-in key text is in every copy of the library: nothing is stored under it.
    for (const std::string& keyFile : {settings.keyFile, std::string()})
    {
        // The loop takes a path that cannot be made and an empty one. In both cases the encryption
        // has to fail instead of falling back on the built-in key text.
        DSEncryptionSettings builtIn = settings;
        builtIn.keyFile = keyFile;
        const auto [key, file] = FailureOf([&] { EncryptPasswordForStorage(kPassword, builtIn); });
        EXPECT_EQ(key, "DSStoredPasswordNoKeyFile") << keyFile;
        // With an empty path the message names the usual place in the user's home, so it still
        // tells where a file is wanted.
        EXPECT_EQ(file, keyFile.empty() ? "~/.orvane/stored-password.key" : keyFile);
    }
    // 32 characters, the length a key text must have. Because it is the installation's own, the
    // encryption now falls back on it and writes the V1P form.
    settings.keyText = std::string(32, 'k');
    const std::string stored = EncryptPasswordForStorage(kPassword, settings);
    EXPECT_TRUE(stored.starts_with("V1P:")) << stored;
    EXPECT_EQ(DecryptStoredPassword(stored, settings), kPassword);
    // The built-in key text cannot open the result, which shows that the other one was really
    // used.
    EXPECT_EQ(FailureOf([&] { DecryptStoredPassword(stored, DSEncryptionSettings::Defaults()); }).first,
              "DSOpenSSLError");
}

TEST_F(StoredPassword, AKeyFileThatAnotherUserOwnsOrMayReadOrChangeIsRefused)
{
    WriteKeyFile(kFileKeyHex);
    // A valid text for this key, so in each row the file's mode alone decides the outcome.
    const std::string fileText =
        "V1F:A0A1A2A3A4A5A6A7A8A9AAABB6DBD85E36BCC1091001549F7785B72CB6F06A8561BE1D17E040";
    struct Case
    {
        mode_t mode;
        const char* key; // empty: accepted
    };
    // The group may read but not write, and others may do neither: 0640 passes, 0660 fails for the
    // group's write bit, and 0604 and 0602 each fail for a single bit of the others.
    const Case cases[] = {
        {0600, ""},
        {0400, ""},
        {0640, ""}, // a key that the users of a system DSN share through its group
        {0660, "DSStoredPasswordKeyFileOpen"},
        {0604, "DSStoredPasswordKeyFileOpen"},
        {0602, "DSStoredPasswordKeyFileOpen"},
        {0644, "DSStoredPasswordKeyFileOpen"},
    };
    for (const Case& c : cases)
    {
        ASSERT_EQ(::chmod(m_directory.File("pwd.key").c_str(), c.mode), 0);
        // Both directions open the key file, so both have to make the check.
        for (const auto& step :
             std::vector<std::function<void()>>{[&] { EncryptPasswordForStorage(kPassword, WithKeyFile()); },
                                                [&] { DecryptStoredPassword(fileText, WithKeyFile()); }})
        {
            const auto [key, file] = FailureOf(step);
            EXPECT_EQ(key, c.key) << std::oct << c.mode;
            if (*c.key != '\0')
            {
                EXPECT_EQ(file, m_directory.File("pwd.key")) << "the message names the file";
            }
        }
    }
    // Back to an accepted mode, so that the owner is the only thing left to object to.
    ASSERT_EQ(::chmod(m_directory.File("pwd.key").c_str(), 0600), 0);
    if (::geteuid() != 0)
    {
        GTEST_SKIP() << "only root can give a file to another user";
    }
    // Root can open the file whoever owns it, so the error has to come from the driver's own check
    // and not from the system.
    ASSERT_EQ(::chown(m_directory.File("pwd.key").c_str(), 65534, 65534), 0);
    EXPECT_EQ(FailureOf([&] { DecryptStoredPassword(fileText, WithKeyFile()); }).first,
              "DSStoredPasswordKeyFileOwner");
    EXPECT_EQ(FailureOf([&] { EncryptPasswordForStorage(kPassword, WithKeyFile()); }).first,
              "DSStoredPasswordKeyFileOwner");
}

TEST_F(StoredPassword, ATextOfAnotherKeyOrDamagedFailsWithoutAPartialPassword)
{
    WriteKeyFile(kFileKeyHex);
    DSEncryptionSettings otherText = DSEncryptionSettings::Defaults();
    // One character is exchanged and the length stays, because a key text of another length would
    // be refused before it was tried.
    otherText.keyText[0] = 'W';
    DSEncryptionSettings otherSalt = DSEncryptionSettings::Defaults();
    // A single changed bit in the salt's last byte is enough to give another key.
    otherSalt.salt[7] ^= 1;
    const std::string fileText =
        "V1F:A0A1A2A3A4A5A6A7A8A9AAABB6DBD85E36BCC1091001549F7785B72CB6F06A8561BE1D17E040";
    std::string flipped = fileText;
    // The prefix and the IV take 4 + 24 = 28 characters, so position 30 lies in the encrypted
    // part. The new character is again a digit, so the text still parses and fails in decryption.
    flipped[30] = flipped[30] == '0' ? '1' : '0';
    struct Case
    {
        std::string stored;
        DSEncryptionSettings settings;
        std::string key;
        std::string step; // the start of the failed step
    };
    // Wrong keys and changed bytes fail in OpenSSL's final step. Texts that are too short, of odd
    // length or not hexadecimal are refused before it, with errors of their own. A missing key
    // file is an error when decrypting, since a new key could not open the text.
    const Case cases[] = {
        {"8ADC861042999A1F74EB4A0700D3EF68", otherText, "DSOpenSSLError", "EVP_DecryptFinal_ex"},
        {"A03764CA44F13CA1500584E9807A9856", DSEncryptionSettings::Defaults(), "DSOpenSSLError",
         "EVP_DecryptFinal_ex"},
        {"8ADC861042999A1F74EB4A0700D3EF68", otherSalt, "DSOpenSSLError", "EVP_DecryptFinal_ex"},
        {flipped, WithKeyFile(), "DSOpenSSLError", "EVP_DecryptFinal_ex"},
        {"V1P:" + fileText.substr(4), DSEncryptionSettings::Defaults(), "DSOpenSSLError",
         "EVP_DecryptFinal_ex"},
        {"V1P:A0A1", DSEncryptionSettings::Defaults(), "DSStoredPasswordMalformed", ""},
        {"8A8CC896DDC011CC38E872E9516A024", DSEncryptionSettings::Defaults(),
         "DSIHexToBinaryConversionOddLengthError", ""},
        {"8A8CC896DDC011CC38E872E9516A02XY", DSEncryptionSettings::Defaults(),
         "DSIHexToBinaryConversionInvalidCharacterError", ""},
        {fileText, DSEncryptionSettings::Defaults(m_directory.File("missing.key")), "DSStoredPasswordKeyFile",
         ""},
    };
    for (const Case& c : cases)
    {
        const auto [key, first] = FailureOf([&] { DecryptStoredPassword(c.stored, c.settings); });
        EXPECT_EQ(key, c.key) << c.stored;
        // Rows without a step have an empty text here, which every string starts with, so they
        // check the key alone.
        EXPECT_TRUE(first.starts_with(c.step)) << c.stored << ": " << first;
    }
}

TEST_F(StoredPassword, AKeyTextOfAnotherLengthOrAMalformedKeyFileIsRefused)
{
    // One text is too short, and the other has 33 characters, one too many: a longer text is
    // refused, not cut.
    for (const char* keyText : {"short", "Vz7qR2mZ9pL4wT6nB8hD3fG5kJ1xC0sY!"})
    {
        DSEncryptionSettings settings = DSEncryptionSettings::Defaults();
        settings.keyText = keyText;
        EXPECT_EQ(
            FailureOf([&] { DecryptStoredPassword("8ADC861042999A1F74EB4A0700D3EF68", settings); }).first,
            "DSStoredPasswordSettingInvalid")
            << keyText;
        EXPECT_EQ(FailureOf([&] { EncryptPasswordForStorage("x", settings); }).first,
                  "DSStoredPasswordSettingInvalid");
    }
    WriteKeyFile("not a key\n");
    EXPECT_EQ(FailureOf([&] { EncryptPasswordForStorage("x", WithKeyFile()); }).first,
              "DSStoredPasswordKeyFile")
        << "a damaged key file is never replaced";
    // The file keeps its text, so a key that can still be repaired by hand is not lost.
    EXPECT_EQ(m_directory.Read("pwd.key"), "not a key\n");
}

// Takes its settings through the driver's ini file, unlike the tests above, which build them in
// code.
class StoredPasswordSettings : public OrvaneTest::SettingsFixture
{
};

TEST_F(StoredPasswordSettings, AMalformedSettingFailsOnlyThePasswordsThatUseItAndIsNamed)
{
    m_directory.Write("pwd.key", kFileKeyHex);
    ::chmod(m_directory.File("pwd.key").c_str(), 0600);
    // This text needs the key file alone, whereas the older one below needs the key text and the
    // salt. The pair shows which passwords a bad setting affects.
    const std::string fileText =
        "V1F:A0A1A2A3A4A5A6A7A8A9AAABB6DBD85E36BCC1091001549F7785B72CB6F06A8561BE1D17E040";
    const std::string oldText = "8ADC861042999A1F74EB4A0700D3EF68";
    struct Case
    {
        std::string setting;
        std::string named;
    };
    // A salt of four digits instead of sixteen, one with letters that are not hexadecimal, and a
    // key text that is too short.
    for (const Case& c : {Case{"StoredPasswordSalt=0102", "StoredPasswordSalt"},
                          Case{"StoredPasswordSalt=3A907P50S448J1HU", "StoredPasswordSalt"},
                          Case{"StoredPasswordKeyText=short", "StoredPasswordKeyText"}})
    {
        StartReader("[Driver]\nStoredPasswordKeyFile=" + m_directory.File("pwd.key") + "\n" + c.setting +
                    "\n");
        // Reading a malformed value does not throw; the error waits until a password needs that
        // value.
        const DSEncryptionSettings settings = DSEncryptionSettings::FromDriverSettings();
        EXPECT_EQ(DecryptStoredPassword(fileText, settings), kPassword)
            << "a key file needs neither: " << c.setting;
        EXPECT_TRUE(EncryptPasswordForStorage(kPassword, settings).starts_with("V1F:"));
        // An empty text needs no key, so the bad setting does not matter to it either.
        EXPECT_EQ(DecryptStoredPassword("", settings), "");
        EXPECT_EQ(FailureOf([&] { DecryptStoredPassword(oldText, settings); }),
                  std::make_pair(std::string("DSStoredPasswordSettingInvalid"), c.named));
    }
    // With neither setting given the built-in values apply, and the old text opens as it does in
    // the fixed vectors.
    StartReader("[Driver]\nStoredPasswordKeyFile=" + m_directory.File("pwd.key") + "\n");
    EXPECT_EQ(DecryptStoredPassword(oldText, DSEncryptionSettings::FromDriverSettings()), "s3cret");
}
