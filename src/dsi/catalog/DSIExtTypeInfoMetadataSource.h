// The base of SQLGetTypeInfo sources: one row per standard SQL type, by DATA_TYPE, filled
// with the type's defaults; a driver adjusts, drops or repeats each row (AdjustTypeRow) and may
// add rows of its own types after the standard ones.
#pragma once

#include "dsi/catalog/DSIMetadataSource.h"

#include <cstdint>
#include <vector>

namespace Orvane::SQLEngine
{
// One row of type information; a field left at its reset value reads as NULL where noted.
struct TypeInfoRow
{
    std::int16_t dataType = 1;
    std::int16_t userDataType = 0;
    Support::orvane_wstring typeName;
    Support::orvane_wstring localTypeName;
    std::int32_t columnSize = 1;
    Support::orvane_wstring literalPrefix;
    Support::orvane_wstring literalSuffix;
    Support::orvane_wstring createParams;
    std::int32_t nullable = 1;   // SQL_NULLABLE
    std::int32_t radix = 0;      // 0 reads as NULL
    bool caseSensitive = false;
    std::int32_t searchable = 3; // SQL_SEARCHABLE
    bool isUnsigned = false;
    bool fixedPrecScale = false;
    std::int16_t autoUnique = -1; // -1 reads as NULL
    std::int16_t minimumScale = 0;
    std::int16_t maximumScale = 0;
    std::int16_t intervalPrecision = -1;
    bool bestMatch = true;
};

class DSIExtTypeInfoMetadataSource : public DSI::DSIMetadataSource
{
public:
    // With ODBC 3 behaviour the date, time and timestamp rows carry codes 91 to 93, else 9 to 11.
    DSIExtTypeInfoMetadataSource(DSI::DSIMetadataRestrictions restrictions, bool odbc3Behavior);

    // Ends the walk for good.
    void CloseCursor() override;
    // Tags outside the type-information columns throw BadColumnException "InvalidColumnNum".
    bool GetMetadata(DSI::DSIOutputMetadataColumnTag tag, Support::SqlData& target, std::int64_t offset,
                     std::int64_t maxSize) override;
    bool Move(std::int32_t direction, std::int64_t offset) override;

    // The answers of AdjustTypeRow.
    enum AdjustResult : std::int32_t
    {
        kLeaveOut = 0,    // no row for this SQL type
        kReturnRow = 1,   // this row, then the next SQL type
        kReturnAgain = 2, // this row, then ask again for the same SQL type with the row as it is
    };

protected:
    // Fills the row of a driver's own type; the base refuses it with "InvalidOperation".
    virtual void InitializeUserDataType(std::int16_t userType, TypeInfoRow& row);
    virtual AdjustResult AdjustTypeRow(TypeInfoRow& row) = 0;

    // The driver's own type codes, listed after the standard ones.
    void AddUserDataType(std::int16_t userType) { m_userTypes.push_back(userType); }
    const std::vector<std::int16_t>& GetStandardTypes() const { return m_standardTypes; }

private:
    // The row with the defaults of the SQL type.
    void FillRow(std::int16_t code);

    std::vector<std::int16_t> m_standardTypes;
    std::vector<std::int16_t> m_userTypes;
    std::size_t m_standardPosition = 0;
    std::size_t m_userPosition = 0;
    bool m_hasStarted = false;
    bool m_pending = false;
    TypeInfoRow m_row;
};
} // namespace Orvane::SQLEngine
