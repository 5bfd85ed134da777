// One record of an application descriptor: the application's buffer as a C data description
// (type metadata and data pointer) with its indicator and octet-length pointers, and where the
// row being processed lies in those buffers. Offsets are ptrdiff_t and indicators SQLLEN, so
// row times stride never wraps and every row reads its own NULL flag and length.
#pragma once

#include "odbc/descriptor/DescriptorRecord.h"
#include "support/typed_data/SqlCData.h"

#include <cstddef>
#include <memory>

namespace Orvane::ODBC
{
class IDiagnosticListener;

class AppDescriptorRecord : public DescriptorRecord
{
public:
    AppDescriptorRecord();
    ~AppDescriptorRecord() override;

    bool IsValidType(SQLSMALLINT type) const override;
    // Re-types the C data to the type's defaults, which also unbinds the data pointer.
    void SetConciseType(SQLSMALLINT conciseType) override;

    // The value points to the field's value at its width (pointer fields: the pointer itself).
    void SetField(SQLSMALLINT field, SQLPOINTER value);
    void GetField(SQLSMALLINT field, SQLPOINTER value, SQLINTEGER* length) const;

    // Moves the record onto a row (0-based) of the bound arrays: column-wise, the indicators
    // step by SQLLEN and the data by the element size; row-wise, both by the bind type.
    void PositionOnRow(std::ptrdiff_t bindOffset, std::ptrdiff_t rowIndex, SQLULEN bindType);
    std::ptrdiff_t GetCurrentRowOffset() const noexcept { return m_currentRowOffset; }
    // The indicator and the length of the current row; null when no such pointer was bound.
    SQLLEN* GetCurrentIndicator() const noexcept;
    SQLLEN* GetCurrentOctetLength() const noexcept;

    Support::SqlCData& GetCData() noexcept { return *m_data; }
    const Support::SqlCData& GetCData() const noexcept { return *m_data; }
    SQLPOINTER GetIndicatorPtr() const noexcept { return m_indicatorPtr; }
    SQLPOINTER GetOctetLengthPtr() const noexcept { return m_octetLengthPtr; }
    SQLSMALLINT GetConciseType() const noexcept { return m_data->GetMetadata().GetCType(); }

private:
    std::unique_ptr<Support::SqlCData> m_data;
    SQLPOINTER m_indicatorPtr = nullptr;
    SQLPOINTER m_octetLengthPtr = nullptr;
    std::ptrdiff_t m_currentRowOffset = 0;
};
} // namespace Orvane::ODBC
