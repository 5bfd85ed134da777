#include "support/platform/StreamConverterFactory.h"

namespace Orvane::Support
{
std::unique_ptr<IStreamConverter> StreamConverterFactory::CreateConverter(EncodingType, EncodingType, bool) const
{
    return nullptr;
}
} // namespace Orvane::Support
