// SQLGetTypeInfo of the Vazedez server: the standard rows of the types the server has, under
// their Vazedez names, each signed numeric and date type followed by its UNSIGNED_ twin, and
// VARCHAR (or WVARCHAR) followed by ARRAY. Character types are narrow or wide as
// UseUnicodeSqlCharacterTypes says.
#pragma once

#include "dsi/catalog/DSIExtTypeInfoMetadataSource.h"
#include "vazedez/base/QNConnectionSettings.h"

namespace Orvane::Vazedez
{
class QNTypeInfoMetadataSource final : public SQLEngine::DSIExtTypeInfoMetadataSource
{
public:
    QNTypeInfoMetadataSource(DSI::DSIMetadataRestrictions restrictions, const QNConnectionSettings& settings,
                             bool odbc3Behavior);

protected:
    AdjustResult AdjustTypeRow(SQLEngine::TypeInfoRow& row) override;

private:
    const QNConnectionSettings& m_settings;
    bool m_unsignedRow = false;
    bool m_arrayRow = false;
};
} // namespace Orvane::Vazedez
