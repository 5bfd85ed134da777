// The parameters of one execution in parameter order: the input set (input and input-output
// parameters) the data engine reads, the output set (output and input-output parameters) whose
// values go back to the application. Each item is a parameter source over its IPD record.
#pragma once

#include "dsi/parameters/IInputParamSetIter.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Orvane::ODBC
{
class ExecuteParamSource;
class ImplParamDescriptor;
class ImplParamDescriptorRecord;

class ParameterSet
{
public:
    // Takes the IPD records 1 to count whose parameter type is one of the set's; a missing record
    // throws "DescRecNotFound".
    ParameterSet(ImplParamDescriptor& ipd, std::uint16_t count, bool input);
    ~ParameterSet();

    std::uint16_t GetCount() const { return static_cast<std::uint16_t>(m_items.size()); }
    ExecuteParamSource& GetItem(std::uint16_t position) { return *m_items[position]; }
    ImplParamDescriptorRecord& GetRecord(std::uint16_t position) { return *m_records[position]; }

private:
    std::vector<std::unique_ptr<ExecuteParamSource>> m_items;
    std::vector<ImplParamDescriptorRecord*> m_records;
};

class InputParameterSet : public DSI::IInputParameterSet
{
public:
    InputParameterSet(ImplParamDescriptor& ipd, std::uint16_t count) : m_set(ipd, count, true) {}

    std::uint16_t GetParameterCount() override { return m_set.GetCount(); }
    DSI::IParameterSource& GetParameter(std::uint16_t position) override;
    ParameterSet& GetSet() { return m_set; }

private:
    ParameterSet m_set;
};
} // namespace Orvane::ODBC
