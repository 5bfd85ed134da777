// Message lookup over real XML message files in a temporary folder: the text layout, parameters,
// the locale fallback and cache, the chunked parse at its boundaries, broken files and hostile
// locale names.
#include "../common/SettingsFixture.h"
#include "dsi/DSIMessageSource.h"
#include "support/exceptions/ErrorException.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace Orvane;
using Support::orvane_wstring;

namespace
{
// Builds small XML message files as strings, writes them under a temporary msg folder and checks
// what DSIMessageSource answers for a key, a component ID and a locale. The string builders nest:
// Error elements go into a Package, packages into a Messages document, and Padded stretches such a
// document to an exact length. They escape nothing, so a test can pass entities or broken markup
// through them. The fixture sets ERRORMESSAGESPATH before a source is created, and Lookup then
// returns text and native code together. A source keeps what it has read, so tests that rewrite a
// file create a fresh one.
std::string Package(int id, const std::string& component, const std::string& errors)
{
    return "<Package DefaultComponent=\"" + component + "\" ID=\"" + std::to_string(id) + "\">" + errors +
           "</Package>\n";
}

// The extra text is inserted verbatim right after a closing quote, so it has to begin with a
// space, as in " Component=\"Core\"".
std::string Error(const std::string& key, int native, const std::string& text, const std::string& extra = "")
{
    return "<Error Key=\"" + key + "\" NativeErrorCode=\"" + std::to_string(native) + "\"" + extra + ">" + text +
           "</Error>\n";
}

std::string Messages(const std::string& packages)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Messages>\n" + packages + "</Messages>\n";
}

// The document padded with a comment to exactly size bytes.
std::string Padded(const std::string& packages, std::size_t size)
{
    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Messages>\n" + packages;
    const std::string tail = "</Messages>\n";
    // The 7 is the length of the comment marks, 4 for the opening and 3 for the closing. The size
    // must be at least head, tail and these 7 bytes, because the unsigned subtraction would
    // otherwise wrap to a huge count.
    const std::size_t fill = size - head.size() - tail.size() - 7;
    return head + "<!--" + std::string(fill, 'x') + "-->" + tail;
}

// The prefix stays [Orvane][DSI] whichever component was asked for, so the expected text fits only
// a source that still has its default vendor name.
std::string RetrievalError(const std::string& key, int component, const std::string& reason)
{
    return "[Orvane][DSI] An error occurred while attempting to retrieve the error message for key '" + key +
           "' and component ID " + std::to_string(component) + ": " + reason;
}
class MessageFiles : public OrvaneTest::SettingsFixture
{
protected:
    MessageFiles()
    {
        std::filesystem::create_directories(m_directory.Path() / "msg" / "en-US");
        StartReader("[Driver]\nERRORMESSAGESPATH=" + m_directory.File("msg") + "\n");
        // Loaded before any message source listens: the first load is no change of folder.
        Support::OrvaneSettingReader::GetSetting("ERRORMESSAGESPATH");
    }

    void WriteFile(const std::string& relative, const std::string& content) const
    {
        // Creates the parent folder first, so names such as "other/en-US/ODBCMessages.xml" work
        // without preparation. A name starting with "../" lands beside the msg folder.
        std::filesystem::create_directories((m_directory.Path() / "msg" / relative).parent_path());
        m_directory.Write("msg/" + relative, content);
    }

    std::pair<std::string, int> Lookup(DSI::DSIMessageSource& source, const std::string& key, int component = 2,
                                       const std::vector<orvane_wstring>& parameters = {},
                                       const std::string& locale = "en-US")
    {
        orvane_wstring text;
        // Starts at 0 so that the -1 the tests expect for a failed lookup can only have been set
        // by LoadMessage.
        std::int32_t native = 0;
        source.LoadMessage(locale, orvane_wstring(key), component, parameters, text, native);
        return {text.GetAsUTF8(), native};
    }

    // Joined as plain text with a slash, because the result is compared character for character
    // with the path quoted in a failure reason.
    std::string Path(const std::string& relative) const { return m_directory.File("msg") + "/" + relative; }
};

} // namespace

TEST_F(MessageFiles, TextsCarryVendorComponentAndNativeCode)
{
    // Package 2 holds "Same" twice and the first copy, 20, has to win over 23. "Same" in package 1
    // shows that a key is unique only within its component, and "Own" overrides the package's
    // default component with its own attribute.
    WriteFile("en-US/ODBCMessages.xml",
              Messages(Package(1, "ODBC", Error("Same", 10, "odbc text")) +
                       Package(2, "DSI", Error("Same", 20, "dsi &amp; text") +
                                             Error("Own", 21, " spaced\n", " Component=\"Core\"") +
                                             Error("Empty", 22, "") + Error("Same", 23, "second copy"))));
    DSI::DSIMessageSource source;
    EXPECT_EQ(Lookup(source, "Same", 1), std::make_pair(std::string("[Orvane][ODBC] (10) odbc text"), 10));
    EXPECT_EQ(Lookup(source, "Same", 2), std::make_pair(std::string("[Orvane][DSI] (20) dsi & text"), 20));
    EXPECT_EQ(Lookup(source, "Own").first, "[Orvane][Core] (21)  spaced\n");
    EXPECT_EQ(Lookup(source, "Empty").first, "[Orvane][DSI] (22) ");
    // ID 3 is an accepted component that merely has no package in this file, so the reason names
    // the file. ID 6 is refused as an ID, which gives a different reason.
    EXPECT_EQ(Lookup(source, "Same", 3).first,
              RetrievalError("Same", 3, "Message not found in file \"" + Path("en-US/ODBCMessages.xml") + "\""));
    EXPECT_EQ(Lookup(source, "Same", 6).first, RetrievalError("Same", 6, "Invalid source component ID: 6"));
    EXPECT_EQ(source.GetNativeErrorCode(orvane_wstring("Own"), 2), 21);

    source.SetVendorName(orvane_wstring("Vendor"));
    EXPECT_EQ(Lookup(source, "Own").first, "[Vendor][Core] (21)  spaced\n");
}

TEST_F(MessageFiles, ParametersReplaceTheirPlaceholders)
{
    // Placeholders count from 1, so with two parameters %0%, %3% and %-1% stay as written. In "%0%
    // and %abc%1%" the percent sign that ends "%abc%" also opens "%1%", which gives "%abcA": a
    // rejected candidate must not use up its closing sign.
    WriteFile("en-US/ODBCMessages.xml",
              Messages(Package(2, "DSI",
                               Error("Two", 1, "a %1% b %2%") + Error("Reversed", 2, "%2%-%1%") +
                                   Error("Twice", 3, "%1%/%1%") + Error("Beyond", 4, "x %3% y") +
                                   Error("NoNumber", 5, "%0% and %abc%1%") + Error("Percent", 6, "100% sure") +
                                   Error("Negative", 7, "v %-1% w"))));
    DSI::DSIMessageSource source;
    const std::vector<orvane_wstring> ab{orvane_wstring("A"), orvane_wstring("B")};
    const std::pair<const char*, const char*> cases[] = {
        {"Two", "a A b B"},        {"Reversed", "B-A"},          {"Twice", "A/A"},    {"Beyond", "x %3% y"},
        {"NoNumber", "%0% and %abcA"}, {"Percent", "100% sure"}, {"Negative", "v %-1% w"},
    };
    for (const auto& [key, expected] : cases)
    {
        const std::string text = Lookup(source, key, 2, ab).first;
        // Cuts the prefix off after the native code: "[Orvane][DSI] (1) a A b B" becomes "a A b
        // B".
        EXPECT_EQ(text.substr(text.find(") ") + 2), expected) << key;
    }
    // A message that was not found is left as it is.
    const auto missing = Lookup(source, "Missing", 2, ab);
    EXPECT_EQ(missing.second, -1);
    EXPECT_EQ(missing.first, RetrievalError("Missing", 2, "Message not found in file \"" + Path("en-US/ODBCMessages.xml") + "\""));
}

TEST_F(MessageFiles, OtherLocalesFallBackToEnUsAndHostileNamesNeverReachAPath)
{
    // The two files use the two accepted layouts, a folder per locale and a locale suffix on the
    // file name. "L" is missing from the French file, so the fallback is proved for a single key
    // and not just for a whole missing file.
    WriteFile("en-US/ODBCMessages.xml", Messages(Package(2, "DSI", Error("K", 1, "english") + Error("L", 2, "only en"))));
    WriteFile("ODBCMessages_fr-FR.xml", Messages(Package(2, "DSI", Error("K", 1, "francais"))));
    // A hostile locale must not read this file.
    WriteFile("../ODBCMessages_x.xml", Messages(Package(2, "DSI", Error("K", 1, "escaped"))));
    DSI::DSIMessageSource source;
    EXPECT_EQ(Lookup(source, "K", 2, {}, "fr-FR").first, "[Orvane][DSI] (1) francais");
    EXPECT_EQ(Lookup(source, "L", 2, {}, "fr-FR").first, "[Orvane][DSI] (2) only en");
    EXPECT_EQ(Lookup(source, "K", 2, {}, "de-DE").first, "[Orvane][DSI] (1) english");
    for (const char* hostile : {"../x", "../../x", "/etc/x", "a b", "", "x\"y"})
    {
        // A refused locale name is no error for the caller: the lookup is answered from en-US, and
        // the empty name is treated the same way.
        EXPECT_EQ(Lookup(source, "K", 2, {}, hostile).first, "[Orvane][DSI] (1) english") << hostile;
    }
    // Both locales failing report the requested locale's reason.
    EXPECT_EQ(Lookup(source, "K", 3, {}, "de-DE").first,
              RetrievalError("K", 3, "Could not open error message files - Check that \"" + Path("de-DE/ODBCMessages.xml") +
                                         "\" or \"" + Path("ODBCMessages_de-DE.xml") + "\" exists and are accessible."));
    // Many locales: beyond the bound they are served from en-US without readers of their own.
    for (int i = 0; i < 40; ++i)
    {
        EXPECT_EQ(Lookup(source, "K", 2, {}, "x-" + std::to_string(i)).first, "[Orvane][DSI] (1) english");
    }
}

TEST_F(MessageFiles, ReadMessagesAreCachedUntilTheFolderOrVendorChanges)
{
    WriteFile("en-US/ODBCMessages.xml", Messages(Package(2, "DSI", Error("K", 1, "first"))));
    DSI::DSIMessageSource source;
    EXPECT_EQ(Lookup(source, "K").first, "[Orvane][DSI] (1) first");
    // With the file gone, the next answers can only come from what the source already holds.
    std::filesystem::remove(m_directory.Path() / "msg" / "en-US" / "ODBCMessages.xml");
    EXPECT_EQ(Lookup(source, "K").first, "[Orvane][DSI] (1) first");
    source.SetVendorName(orvane_wstring("Orvane")); // the same prefix keeps the cache
    EXPECT_EQ(Lookup(source, "K").first, "[Orvane][DSI] (1) first");

    WriteFile("other/en-US/ODBCMessages.xml", Messages(Package(2, "DSI", Error("K", 1, "second"))));
    StartReader("[Driver]\nERRORMESSAGESPATH=" + m_directory.File("msg/other") + "\n");
    // The source learns of the new folder through this call. The old text "first" must be dropped
    // here, or the cached answer would hide the file in the other folder.
    source.SettingChanged("ERRORMESSAGESPATH", "", m_directory.File("msg/other"));
    EXPECT_EQ(Lookup(source, "K").first, "[Orvane][DSI] (1) second");
}

TEST_F(MessageFiles, ChunkBoundariesNeitherLoseNorSplitAMessage)
{
    // The sizes are 8192, twice that, and one byte to either side of the double, so the document
    // ends exactly on, just before or just after a multiple of 8192.
    for (const std::size_t size : {std::size_t{8192}, std::size_t{16384}, std::size_t{16383}, std::size_t{16385}})
    {
        // With the larger files B straddles the first chunk boundary.
        const std::string long1(size == 8192 ? 3000 : 5000, 'a');
        const std::string long2(size == 8192 ? 4000 : 6000, 'b');
        // With the longer texts, B's text runs from about byte 5170 to 11170, so offset 8192 falls
        // inside it. With the shorter ones all three messages end before byte 8192 and only
        // padding follows.
        const std::string packages =
            Package(2, "DSI", Error("A", 1, long1) + Error("B", 2, long2) + Error("Z", 3, "last"));
        const std::string document = Padded(packages, size);
        // Stops the test if the padding is off by even one byte, since the sizes would then no
        // longer meet the boundaries.
        ASSERT_EQ(document.size(), size);
        WriteFile("en-US/ODBCMessages.xml", document);
        DSI::DSIMessageSource source;
        // Z is found after resuming; reading on to the end of the file then completes the document.
        EXPECT_EQ(Lookup(source, "B").first, "[Orvane][DSI] (2) " + long2) << size;
        // A lies before B in the file, so this answer depends on the earlier read having stored
        // the messages it passed on the way.
        EXPECT_EQ(Lookup(source, "A").first, "[Orvane][DSI] (1) " + long1) << size;
        EXPECT_EQ(Lookup(source, "Z").first, "[Orvane][DSI] (3) last") << size;
        EXPECT_EQ(Lookup(source, "Nope").second, -1) << size;
    }
}

TEST_F(MessageFiles, BrokenFilesGiveTheirReasonAndKeepWhatWasReadBefore)
{
    // The number cases show how strict the attributes are: "x2", " 1" with a leading space, a
    // negative Params and 99999999999, which exceeds 32 bits, each fail the parse. A missing
    // NativeErrorCode, a tag inside a message text and a wrong root element fail the same way.
    const std::pair<std::string, std::string> cases[] = {
        {"", "Error message file was empty."},
        {"<Messages></Messages>", "Error message file contained no package tag."},
        {"<Messages><Package DefaultComponent=\"DSI\" ID=\"2\">", "XML_Parse() failed while parsing error message file."},
        {"<Messages><Package DefaultComponent=\"DSI\" ID=\"x2\"></Package></Messages>",
         "XML_Parse() failed while parsing error message file."},
        {Messages(Package(2, "DSI", Error("K", 1, "a<b/>c"))), "XML_Parse() failed while parsing error message file."},
        {Messages(Package(2, "DSI", "<Error Key=\"K\">t</Error>")), "XML_Parse() failed while parsing error message file."},
        {Messages(Package(2, "DSI", "<Error Key=\"K\" NativeErrorCode=\" 1\">t</Error>")),
         "XML_Parse() failed while parsing error message file."},
        {Messages(Package(2, "DSI", "<Error Key=\"K\" NativeErrorCode=\"1\" Params=\"-1\">t</Error>")),
         "XML_Parse() failed while parsing error message file."},
        {Messages(Package(2, "DSI", "<Error Key=\"K\" NativeErrorCode=\"99999999999\">t</Error>")),
         "XML_Parse() failed while parsing error message file."},
        {"<Other><Package DefaultComponent=\"DSI\" ID=\"2\"/></Other>",
         "XML_Parse() failed while parsing error message file."},
        {"\xff\xfe\x00garbage", "XML_Parse() failed while parsing error message file."},
    };
    for (const auto& [content, reason] : cases)
    {
        WriteFile("en-US/ODBCMessages.xml", content);
        // A new source for each case, so nothing read from the previous content can answer.
        DSI::DSIMessageSource source;
        const auto [text, native] = Lookup(source, "K");
        EXPECT_EQ(native, -1) << content;
        EXPECT_EQ(text, RetrievalError("K", 2, reason)) << content;
    }
    // Messages before the fault were stored and stay available.
    WriteFile("en-US/ODBCMessages.xml",
              "<Messages><Package DefaultComponent=\"DSI\" ID=\"2\">" + Error("Good", 1, "fine") + "<Error Key=\"K\">");
    DSI::DSIMessageSource source;
    // This lookup runs the parse into the fault. "Good" is asked for afterwards, to show that the
    // failure did not discard it.
    EXPECT_EQ(Lookup(source, "K").second, -1);
    EXPECT_EQ(Lookup(source, "Good").first, "[Orvane][DSI] (1) fine");
    EXPECT_EQ(Lookup(source, "Params", 2).second, -1);
    // A leading plus sign is accepted, unlike the leading space above, and a Params count of 2
    // does not require placeholders in the text.
    WriteFile("en-US/ODBCMessages.xml",
              Messages(Package(2, "DSI", "<Error Key=\"P\" NativeErrorCode=\"+7\" Params=\"2\">t</Error>")));
    DSI::DSIMessageSource fresh;
    EXPECT_EQ(Lookup(fresh, "P").second, 7);
}

TEST_F(MessageFiles, ADriverRegistersItsOwnFilesOnce)
{
    WriteFile("en-US/QNMessages.xml", Messages(Package(101, "Vazedez", Error("K", 5, "driver text"))));
    WriteFile("en-US/Other.xml", Messages(Package(101, "Other", Error("K", 6, "other text"))));
    DSI::DSIMessageSource source;
    source.RegisterMessages("QNMessages", 101);
    // The second registration for component 101 has to be ignored. If it replaced the first, the
    // answer would be "(6) other text".
    source.RegisterMessages("Other", 101);
    EXPECT_EQ(Lookup(source, "K", 101).first, "[Orvane][Vazedez] (5) driver text");
}
