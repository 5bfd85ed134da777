// The setup errors: each code's text from the string table and the installer error posted for it;
// the string loaders' answers for an id the table does not hold.
#include "driver_support/DSDialogUtils.h"
#include "driver_support/DSSetupException.h"
#include "support/exceptions/ErrorException.h"

#include <gtest/gtest.h>
#include <odbcinst.h>

using namespace Orvane::DriverSupport;

// A row's position is the code it describes, so the order of the table matters: codes 0 to 10. Six
// of them share ODBC_ERROR_REQUEST_FAILED, and there only the text tells them apart.
TEST(SetupErrors, EachCodeHasItsTextAndInstallerError)
{
    const std::pair<std::uint32_t, const char*> expected[] = {
        {ODBC_ERROR_INVALID_HWND, "Invalid window handle."},
        {ODBC_ERROR_INVALID_KEYWORD_VALUE, "Invalid keyword-value pairs."},
        {ODBC_ERROR_INVALID_NAME, "Invalid driver or translator name."},
        {ODBC_ERROR_INVALID_REQUEST_TYPE, "Invalid type of request."},
        {ODBC_ERROR_REQUEST_FAILED, "Request failed."},
        {ODBC_ERROR_REQUEST_FAILED, "Driver- or translator-specific error."},
        {ODBC_ERROR_REQUEST_FAILED,
         "Error writing changes to registry, ensure proper permissions have been granted."},
        {ODBC_ERROR_REQUEST_FAILED,
         "Data Source Name value cannot contain any of the following characters: []{}(),;?*=!@\\"},
        {ODBC_ERROR_REQUEST_FAILED, "Invalid value for the maximum number of log files to use in rotation, "
                                    "valid values are [0, 4294967295]."},
        {ODBC_ERROR_REQUEST_FAILED,
         "Invalid value for the maximum size of each log file in MB, valid values are [0, 4096]."},
        {ODBC_ERROR_INVALID_DSN, "Invalid DSN"},
    };
    for (int code = 0; code < static_cast<int>(std::size(expected)); ++code)
    {
        const DSSetupException error(code);
        EXPECT_EQ(error.GetInstallerError(), expected[code].first) << code;
        EXPECT_EQ(error.GetErrorText().GetAsUTF8(), expected[code].second) << code;
    }
}

TEST(SetupErrors, AStringTheTableLacksFallsBackOrThrows)
{
    // A string that the table holds must arrive whole, down to the backslash at its end.
    EXPECT_EQ(DSDialogUtils::LoadResourceString(9109).GetAsUTF8().back(), '\\');
    // The plain loader answers an unknown id with a fixed text, so a dialog still has something to
    // show. The checked loader below throws instead.
    EXPECT_EQ(DSDialogUtils::LoadResourceString(1).GetAsUTF8(), "Error loading the string.");
    try
    {
        DSDialogUtils::LoadResourceStringChecked(1);
        // Without this line a loader that did not throw would skip the checks in the handler and
        // pass.
        ADD_FAILURE() << "no exception";
    }
    catch (const Orvane::Support::ErrorException& e)
    {
        // The exception carries a message key, and the missing id travels as its first parameter.
        EXPECT_EQ(e.GetMessageKeyOrText().GetAsUTF8(), "DSStringResourceError");
        EXPECT_EQ(e.GetMessageParameters().at(0).GetAsUTF8(), "1");
    }
}
