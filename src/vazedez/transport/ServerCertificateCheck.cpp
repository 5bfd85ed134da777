#include "vazedez/transport/ServerCertificateCheck.h"

#include "vazedez/base/QNErrors.h"

namespace Orvane::Vazedez
{
Support::ErrorException RevokedCertificateError(const ServerCertificateCheck& check, Support::DiagState state)
{
    const char* key = check.revokedBy == RevokedBy::kStapledOcspAnswer ? "QNServerCertRevokedByOcsp"
                                                                       : "QNServerCertRevokedInCrl";
    return MakeVazedezError(key, {Support::orvane_wstring::FromUTF8(check.revokedSubject)}, state);
}
} // namespace Orvane::Vazedez
