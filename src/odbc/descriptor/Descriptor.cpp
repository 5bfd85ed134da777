#include "odbc/descriptor/Descriptor.h"

namespace Orvane::ODBC
{
Descriptor::Descriptor(HandleValue handle, DescriptorKind kind, std::shared_ptr<DSI::IMessageSource> messageSource,
                       Connection& connection)
    : m_handle(handle), m_kind(kind), m_connection(connection),
      m_diagnostics(std::move(messageSource), Support::orvane_wstring(""), Support::orvane_wstring(""))
{
}
} // namespace Orvane::ODBC
