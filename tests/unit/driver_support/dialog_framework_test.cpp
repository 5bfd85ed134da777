// The dialog model under a scripted front end: what the user may type, check, pick and press,
// the handler each action reaches, the centring geometry, the vendor icon, and the guard that
// shows a handler's error in a warning box and keeps the dialog open.
#include "../common/CapturingLogger.h"
#include "../common/ScriptedDialogHost.h"
#include "driver_support/DSDialogUtils.h"
#include "driver_support/DSErrors.h"
#include "driver_support/DSProductHelper.h"
#include "driver_support/DSSetupException.h"

#include <gtest/gtest.h>

using namespace Orvane::DriverSupport;
using namespace OrvaneTest;
using Orvane::Support::orvane_wstring;

namespace
{
// Drives one dialog of eight controls as a user would and checks what it accepts, reports and
// shows. The fixture builds the dialog on a scripted host and sets a procedure that records what
// it is told in a list; the tests then act through the User calls and compare that list, the
// control texts or the host's warnings with what they expect. The numbers below tie the control
// table to those calls. Centring is checked on plain rectangles without a dialog.
constexpr int kName = 10;
constexpr int kPort = 11;
constexpr int kSecret = 12;
constexpr int kBox = 13;
constexpr int kList = 14;
constexpr int kRun = 15;

// One call of the dialog's procedure. The defaulted equality lets a test compare whole lists, so
// the order and number of notifications count as well as their kind.
struct Heard
{
    int control;
    DSNotification notification;
    bool operator==(const Heard&) const = default;
};

class DialogModel : public testing::Test
{
protected:
    // 77 is the dialog's own number, which a warning box reports back in the error test. Each
    // control takes its number from the constants above, or from the library's OK and Cancel.
    DialogModel()
        : m_dialog(m_host, nullptr, 77, W("Model"), 100, 50,
                   {
                       {kName, DSControlKind::kEdit, u"", kStyleNone, 0, 0, 0, 1, 1},
                       {kPort, DSControlKind::kEdit, u"", kStyleDigitsOnly, 0, 0, 1, 1, 1},
                       {kSecret, DSControlKind::kEdit, u"", kStylePassword, 0, 0, 2, 1, 1},
                       {kBox, DSControlKind::kCheckBox, u"Box", kStyleNone, 0, 0, 3, 0, 2},
                       {kList, DSControlKind::kComboBox, u"", kStyleNone, 0, 0, 4, 1, 1},
                       {kRun, DSControlKind::kButton, u"Run", kStyleNone, 0, 0, 5, 0, 1},
                       {kIdOk, DSControlKind::kButton, u"OK", kStyleDefault, 0, 0, 6, 0, 1},
                       {kIdCancel, DSControlKind::kButton, u"Cancel", kStyleNone, 0, 0, 6, 1, 1},
                   })
    {
        // Cancel is the one control that ends the dialog here. Every other notification is just
        // recorded, so a test that finds the dialog ended knows Cancel was reported.
        m_dialog.SetProcedure(
            [this](DSDialog& dialog, int control, DSNotification notification)
            {
                heard.push_back({control, notification});
                if (control == kIdCancel)
                {
                    dialog.End(0);
                }
            });
        // Two items, at positions 0 and 1, with none selected. Adding them after the procedure is
        // set leaves no entry in the record.
        m_dialog.AddItem(kList, W("a"));
        m_dialog.AddItem(kList, W("b"));
    }

    // The host must stay declared before the dialog: members are built in this order, and the
    // dialog's constructor is given the host.
    ScriptedDialogHost m_host;
    DSDialog m_dialog;
    std::vector<Heard> heard;
};
} // namespace

TEST_F(DialogModel, TheUserChangesOnlyWhatTheControlAllows)
{
    // With a limit of 4, typing "abcdef" is accepted but cut to "abcd"; too long a text is no
    // refusal.
    m_dialog.SetLimit(kName, 4);
    EXPECT_TRUE(m_dialog.UserType(kName, W("abcdef")));
    EXPECT_EQ(U(m_dialog.GetText(kName)), "abcd");
    // One letter refuses the whole text: "44a" does not leave "44" behind, and it notifies nobody.
    EXPECT_FALSE(m_dialog.UserType(kPort, W("44a")));
    EXPECT_TRUE(m_dialog.UserType(kPort, W("443")));
    EXPECT_EQ(U(m_dialog.GetText(kPort)), "443");
    // The list holds positions 0 and 1, so 2 is just past the end.
    EXPECT_FALSE(m_dialog.UserSelect(kList, 2));
    EXPECT_TRUE(m_dialog.UserSelect(kList, 1));
    EXPECT_TRUE(m_dialog.UserCheck(kBox, true));
    m_dialog.Enable(kRun, false);
    EXPECT_FALSE(m_dialog.UserPress(kRun));
    EXPECT_FALSE(m_dialog.UserType(kBox, W("x"))) << "a check box has no text to type";
    // Accepted typing reports an update and then a change, two entries for each field. The four
    // refused actions (letters in the port, position 2, the disabled button, text for the check
    // box) must add nothing.
    EXPECT_EQ(heard, (std::vector<Heard>{{kName, DSNotification::kEditUpdate},
                                         {kName, DSNotification::kEditChange},
                                         {kPort, DSNotification::kEditUpdate},
                                         {kPort, DSNotification::kEditChange},
                                         {kList, DSNotification::kSelectionChange},
                                         {kBox, DSNotification::kClicked}}));
    // Handler-made changes tell nobody; an ended dialog refuses the user.
    heard.clear();
    m_dialog.SetText(kName, W("set"));
    // Closing the window arrives as a click on Cancel; the fixture's procedure answers it with
    // End(0), which gives the result 0 below.
    m_dialog.UserClose();
    EXPECT_TRUE(m_dialog.IsEnded());
    EXPECT_EQ(m_dialog.GetResult(), 0);
    EXPECT_FALSE(m_dialog.UserType(kName, W("late")));
    EXPECT_EQ(heard, (std::vector<Heard>{{kIdCancel, DSNotification::kClicked}}));
    EXPECT_THROW(m_dialog.Get(999), std::out_of_range);
}

TEST_F(DialogModel, TrimmedTextsAndADescriptionWithoutThePassword)
{
    // Tabs and spaces go from both ends, and a text of nothing but spaces counts as empty.
    m_dialog.SetText(kName, W(" \t host \t"));
    EXPECT_EQ(U(DSDialogUtils::GetTrimmedText(m_dialog, kName)), "host");
    m_dialog.SetText(kName, W("   "));
    EXPECT_TRUE(DSDialogUtils::IsTextEmpty(m_dialog, kName));
    m_dialog.SetText(kSecret, W("hunter2"));
    const std::string described = m_dialog.Describe();
    EXPECT_EQ(described.find("hunter2"), std::string::npos) << described;
    // 14 is the list's number and -1 means that nothing is selected; the items follow in the order
    // they were added.
    EXPECT_NE(described.find("14 combo \"\" selection=-1 \"a\" \"b\""), std::string::npos) << described;
}

TEST(DialogCentring, CentresOnTheParentInsideTheDesktop)
{
    const DSRect desktop{0, 0, 1000, 800};
    const DSRect window{0, 0, 200, 100};
    struct Case
    {
        std::optional<DSRect> parent;
        DSPoint expected;
    };
    // Traced for the 200 by 100 window: without a parent, x = (1000 - 200) / 2 = 400 and y = (800
    // - 100) / 2 = 350. The second parent is 201 by 101, so the spare pixel halves to 0. The third
    // gives 900, 750, pulled back to 1000 - 200 = 800 and 800 - 100 = 700. The last gives -300,
    // -250, raised to 0, 0.
    const Case cases[] = {
        {std::nullopt, {400, 350}},                // the desktop's centre
        {DSRect{100, 100, 301, 201}, {100, 100}},  // integer division
        {DSRect{900, 700, 1100, 900}, {800, 700}}, // would cross the right and bottom edges
        {DSRect{-300, -300, -100, -100}, {0, 0}},  // would start left of and above the desktop
    };
    for (const Case& c : cases)
    {
        const DSPoint origin = DSDialogUtils::CenteredOrigin(window, c.parent, desktop);
        EXPECT_EQ(origin.x, c.expected.x);
        EXPECT_EQ(origin.y, c.expected.y);
    }
}

TEST_F(DialogModel, TheVendorIconOnlyForTheVendorExactly)
{
    // The comparison is exact: a different first letter's case is already another vendor and
    // leaves the icon at 0.
    for (const auto& [vendor, icon] : {std::pair{"Orvane", kVendorIconId}, {"orvane", 0}, {"Someone", 0}})
    {
        DSProductHelper::SetProductInfo(orvane_wstring(u"none.did"), orvane_wstring(u"Driver"),
                                        orvane_wstring(u"1"), nullptr, W(vendor));
        // A new dialog each round, so an icon set for the first vendor cannot carry over to the
        // next.
        DSDialog dialog(m_host, nullptr, 1, W("t"), 1, 1, {});
        DSDialogUtils::SetVendorIcon(dialog);
        EXPECT_EQ(dialog.GetIconId(), icon) << vendor;
    }
    // The product names are set through a static call and outlast this test's dialogs, so they are
    // cleared for the tests that follow.
    DSProductHelper::ResetForTests();
}

TEST_F(DialogModel, AHandlersErrorIsShownAndLoggedAndTheDialogStaysOpen)
{
    CapturingLogger logger;
    // The guard must catch both exception types and return normally; one that escaped would end
    // the test here.
    DSDialogUtils::RunGuarded(m_dialog, &logger, "Ns", "Cls", "ActionProc",
                              [] { throw DSSetupException(DSSetupException::kInvalidDsnName); });
    DSDialogUtils::RunGuarded(
        m_dialog, &logger, "Ns", "Cls", "ActionProc",
        [] { throw MakeDriverSupportError("DSStringResourceError", {orvane_wstring(u"5011")}); });
    // An assertion that stops the test, because the lines below index both warnings.
    ASSERT_EQ(m_host.warnings.size(), 2u);
    EXPECT_EQ(m_host.warnings[0].caption, "DSN Configuration Error");
    EXPECT_EQ(m_host.warnings[0].text,
              "Data Source Name value cannot contain any of the following characters: []{}(),;?*=!@\\");
    EXPECT_EQ(m_host.warnings[1].dialog, 77);
    EXPECT_FALSE(m_host.warnings[1].text.empty());
    EXPECT_FALSE(m_dialog.IsEnded());
    EXPECT_NE(logger.AllText().find("Data Source Name value cannot contain"), std::string::npos);
}
