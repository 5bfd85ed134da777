// Sends libprotobuf's own log lines (an invalid UTF-8 string in an answer, for instance) to the
// driver's log instead of the application's standard error, while the route exists. One route is
// active at a time; the handler it replaced comes back when it ends.
#pragma once

#include "support/logging/ILogger.h"

#include <google/protobuf/stubs/logging.h>

namespace Orvane::Vazedez
{
class QNProtobufLogRoute
{
public:
    explicit QNProtobufLogRoute(Support::ILogger* logger);
    ~QNProtobufLogRoute();
    QNProtobufLogRoute(const QNProtobufLogRoute&) = delete;
    QNProtobufLogRoute& operator=(const QNProtobufLogRoute&) = delete;

private:
    google::protobuf::LogHandler* m_previous;
};
} // namespace Orvane::Vazedez
