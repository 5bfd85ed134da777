#include "vazedez/wire/QNJsonAnswer.h"

#include "support/trace/TraceMacros.h"
#include "vazedez/base/QNErrors.h"
#include "vazedez/base/QNServerError.h"

namespace Orvane::Vazedez
{
using Support::orvane_wstring;

std::string AnswerKind(const QNJsonValue& root)
{
    return RequiredJsonText(root, "response");
}

std::optional<Support::ErrorException> ErrorOfAnswer(const QNJsonValue& root)
{
    const std::optional<std::string> kind = OptionalJsonText(root, "response");
    if (!kind || !SameAnswerKind(*kind, "error"))
    {
        return std::nullopt;
    }
    std::int64_t code = -1;
    if (const QNJsonValue* member = FindJsonMember(root, "errorCode"))
    {
        JsonInt64(*member, code);
    }
    return MakeServerError(OptionalJsonText(root, "errorMessage").value_or(""),
                           OptionalJsonText(root, "sqlState").value_or(""), code);
}

std::optional<Support::ErrorException> DecodeJsonErrorAnswer(std::string_view answer)
{
    rapidjson::Document document;
    try
    {
        ParseJsonAnswer(answer, document);
    }
    catch (const Support::ErrorException&)
    {
        return std::nullopt;
    }
    return ErrorOfAnswer(document);
}

void ReadJsonAnswer(std::string_view answer, const char* expectedKind, rapidjson::Document& document)
{
    ParseJsonAnswer(answer, document);
    if (std::optional<Support::ErrorException> error = ErrorOfAnswer(document))
    {
        ORVANE_THROW(*error);
    }
    const std::string kind = AnswerKind(document);
    if (!SameAnswerKind(kind, expectedKind))
    {
        ORVANE_THROW(MakeVazedezError("QNAvaticaResponseMismatchError",
                                      {orvane_wstring(expectedKind), orvane_wstring::FromUTF8(CapText(kind, 256))}));
    }
}
} // namespace Orvane::Vazedez
