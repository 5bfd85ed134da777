// Hands the data engine the input parameter sets of one execution one by one: each move reads
// the next processed row of the application's parameter arrays and converts its values.
#pragma once

#include "dsi/parameters/IInputParamSetIter.h"
#include "odbc/parameters/ParameterSets.h"

#include "support/OdbcTypes.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace Orvane::Support
{
class ICToSqlConverter;
}

namespace Orvane::ODBC
{
class AppDescriptor;
class DiagManager;
class ImplParamDescriptor;
class ParameterSetStatusSet;

class InputParamSetIter : public DSI::IInputParamSetIter
{
public:
    // pushed: (set, parameter number) pairs, set 0-based, whose values came through SQLPutData.
    InputParamSetIter(DiagManager& diagnostics, AppDescriptor& apd, ImplParamDescriptor& ipd, std::uint16_t count,
                      ParameterSetStatusSet& statuses,
                      const std::vector<std::pair<std::uint64_t, std::uint16_t>>& pushed = {});
    ~InputParamSetIter() override;

    std::uint64_t GetParameterSetCount() override;
    bool MoveToNextSet() override;
    DSI::IInputParameterSet& GetCurrentSet() override { return m_set; }
    std::uint64_t GetCurrentSetNumber() override { return m_moved == 0 ? 0 : m_moved - 1; }
    bool IsEmpty() { return m_set.GetParameterCount() == 0; }

private:
    void PullInput(std::uint64_t set, SQLULEN row);

    DiagManager& m_diagnostics;
    AppDescriptor& m_apd;
    InputParameterSet m_set;
    ParameterSetStatusSet& m_statuses;
    std::uint16_t m_count;
    std::uint64_t m_moved = 0;
    std::vector<std::uint8_t> m_pushed; // per (set, parameter number - 1)
    std::vector<std::unique_ptr<Support::ICToSqlConverter>> m_converters;
};
} // namespace Orvane::ODBC
