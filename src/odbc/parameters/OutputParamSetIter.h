// Writes the output parameters of each executed parameter set back into the application's
// buffers: a set's outputs are converted when the data engine moves on to the next set, the last
// set's by the move that finds no more.
#pragma once

#include "dsi/IQueryExecutor.h"
#include "odbc/parameters/ParameterSets.h"

#include "support/OdbcTypes.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Orvane::Support
{
class ISqlToCConverter;
}

namespace Orvane::ODBC
{
class AppDescriptor;
class ColumnOutput;
class DiagManager;
class ImplParamDescriptor;
class ParameterSetStatusSet;

class OutputParamSetIter : public DSI::IOutputParamSetIter
{
public:
    OutputParamSetIter(DiagManager& diagnostics, AppDescriptor& apd, ImplParamDescriptor& ipd, std::uint16_t count,
                       ParameterSetStatusSet& statuses);
    ~OutputParamSetIter() override;

    // Converts the outputs of the set awaiting them (a failure marks that set SQL_PARAM_ERROR),
    // then moves to the next set; false when none remains.
    bool MoveNext();
    ParameterSet& GetParameterSet() { return m_set; }
    bool IsEmpty() const { return m_set.GetCount() == 0; }

private:
    struct Output
    {
        std::unique_ptr<ColumnOutput> text; // character or binary on both sides
        std::unique_ptr<Support::ISqlToCConverter> converter;
        std::int16_t converterCType = 0;
        bool used = false;
    };

    void ConvertOutputs(std::uint64_t set);

    DiagManager& m_diagnostics;
    AppDescriptor& m_apd;
    ParameterSet m_set;
    ParameterSetStatusSet& m_statuses;
    std::uint64_t m_moved = 0;
    bool m_pending = false;
    std::vector<Output> m_outputs;
};
} // namespace Orvane::ODBC
