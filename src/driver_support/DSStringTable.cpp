#include "driver_support/DSStringTable.h"

#include <algorithm>
#include <iterator>

namespace Orvane::DriverSupport
{
namespace
{
struct ResourceString
{
    int id;
    std::string_view text;
};

// Ordered by id.
// Line breaks are "\n", the line end of the front ends' text controls.
constexpr ResourceString kStrings[] = {
    {1088, "\n\nODBC Version: "},
    {1089, "\nDriver Version: "},
    {1090, "\nBitness: 64-bit"},
    {1092, "\nLocale: "},
    {1093, "Test Results"},
    {1094, "FAILED!\n\n"},
    {1095, "SUCCESS! \n\nSuccessfully connected to data source!"},
    {1096, "Testing the connection...\n\nCancel ends the test."},
    {5003, "Test..."},
    {5006, " (64 bit)"},
    {5008, "DSN Setup"},
    {5011, "Connection Dialog"},
    {9101, "DSN Configuration Error"},
    {9102, "Invalid window handle."},
    {9103, "Invalid keyword-value pairs."},
    {9104, "Invalid driver or translator name."},
    {9105, "Invalid type of request."},
    {9106, "Request failed."},
    {9107, "Driver- or translator-specific error."},
    {9108, "Invalid DSN"},
    {9109, "Data Source Name value cannot contain any of the following characters: []{}(),;?*=!@\\"},
    {9110, "Error writing changes to registry, ensure proper permissions have been granted."},
    {9111, "Invalid value for the maximum number of log files to use in rotation, valid values are [0, "
           "4294967295]."},
    {9112, "Invalid value for the maximum size of each log file in MB, valid values are [0, 4096]."},
    {9113, "Browse..."},
    {9114, "OK"},
    {9115, "Cancel"},
    {9116, "Max Number Files:"},
    {9117, "Max File Size (MB):"},
    {9118, "Log Rotation"},
    {9119, "Choose log file target directory."},
    {9124, "Logging Options"},
    {9125, "Log Level:"},
    {9126, "Log Path:"},
};
static_assert(std::is_sorted(std::begin(kStrings), std::end(kStrings),
                             [](const ResourceString& a, const ResourceString& b) { return a.id < b.id; }));
} // namespace

std::optional<std::string_view> FindResourceString(int id)
{
    const auto found =
        std::lower_bound(std::begin(kStrings), std::end(kStrings), id,
                         [](const ResourceString& entry, int wanted) { return entry.id < wanted; });
    if (found == std::end(kStrings) || found->id != id)
    {
        return std::nullopt;
    }
    return found->text;
}
} // namespace Orvane::DriverSupport
