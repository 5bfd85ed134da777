// The protobuf dialect's execution context: it keeps the StatementHandle and Signature the
// server sent for a statement (or the Signature of a catalog answer), builds the result columns
// from the signature's columns, describes the parameters, and closes the server statement when
// it goes.
#pragma once

#include "orvane/vazedez/common.pb.h"
#include "vazedez/client/QNAvaticaExecutionContext.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace Orvane::Vazedez
{
class QNAvaticaProtobufExecutionContext : public QNAvaticaExecutionContext
{
public:
    // The statement id of a context that has none.
    static constexpr std::uint32_t kNoStatementId = 0xFFFFFFFFu;

    QNAvaticaProtobufExecutionContext(const QNConnectionSettings& settings, Support::ILogger& logger,
                                      IQNAvaticaClient& client);
    // Closes the server statement when the context has one open; a failure is only logged.
    ~QNAvaticaProtobufExecutionContext() override;

    std::uint16_t GetNumParams() override;
    bool HasParameters() override;
    const std::string& GetSql() override;
    void PopulateParameters(DSI::IParameterSources& parameters) override;

    // From a prepare answer: takes the handle and its signature; the statement is open.
    void InitializeFromStatementHandle(std::unique_ptr<Protobuf::StatementHandle> handle);
    // From a catalog answer: takes the signature; the server statement that answer opened (if
    // any) is closed with the context.
    void InitializeFromSignature(std::unique_ptr<Protobuf::Signature> signature,
                                 std::optional<std::uint32_t> statementId);

    std::uint32_t GetStatementId() const { return m_statementOpen ? m_statementId : kNoStatementId; }
    bool IsStatementOpen() const { return m_statementOpen; }
    // The signature as received; the default one before the context was filled.
    const Protobuf::Signature& GetSignature() const;

private:
    // Closes the server statement the context holds, if any; a failure is only logged.
    void CloseOpenStatement() noexcept;
    void Initialize(std::unique_ptr<Protobuf::Signature> signature);
    void BuildColumns();

    std::unique_ptr<Protobuf::StatementHandle> m_handle;
    std::unique_ptr<Protobuf::Signature> m_signature;
    std::uint32_t m_statementId = kNoStatementId;
    bool m_statementOpen = false;
};
} // namespace Orvane::Vazedez
