// The execution context of the JSON dialects: filled from a prepare answer (the statement and
// its signature) or from a catalog answer (its signature and the statement it opened), read
// into the same signature model as the protobuf dialect's, so that columns, parameters and the
// closing of the server statement work alike.
#pragma once

#include "vazedez/client/QNAvaticaProtobufExecutionContext.h"
#include "vazedez/wire/QNJsonValues.h"

#include <string_view>

namespace Orvane::Vazedez
{
class QNAvaticaJSONExecutionContext : public QNAvaticaProtobufExecutionContext
{
public:
    QNAvaticaJSONExecutionContext(const QNConnectionSettings& settings, Support::ILogger& logger,
                                  IQNAvaticaClient& client);

    // The root of an answer of kind "prepare" or "resultSet" (or "Service$ExecuteResponse"
    // holding one); "QNInitializeMetadataError" (the answer described) for any other.
    void InitializeFromResponse(const QNJsonValue& root, std::string_view answer);
};
} // namespace Orvane::Vazedez
