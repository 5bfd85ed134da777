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
constexpr ResourceString kStrings[] = {
    {9102, "Invalid window handle."},
    {9103, "Invalid keyword-value pairs."},
    {9104, "Invalid driver or translator name."},
    {9105, "Invalid type of request."},
    {9106, "Request failed."},
    {9107, "Driver- or translator-specific error."},
    {9109, "Data Source Name value cannot contain any of the following characters: []{}(),;?*=!@\\"},
    {9110, "Error writing changes to registry, ensure proper permissions have been granted."},
    {9111, "Invalid value for the maximum number of log files to use in rotation, valid values are [0, "
           "4294967295]."},
    {9112, "Invalid value for the maximum size of each log file in MB, valid values are [0, 4096]."},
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
