// The stream converter for pairs without a kernel: an ICU converter from the source into a
// UTF-16 pivot and one from the pivot into the target.
#pragma once

#include "support/text/StreamConverterBase.h"

#include <unicode/utypes.h>

struct UConverter;

namespace Orvane::Support
{
class WideStreamConverter final : public StreamConverterBase
{
public:
    // Throws "ICUCreateUConverterErr" with the name of the encoding ICU cannot open.
    WideStreamConverter(EncodingType source, EncodingType target, bool nulTerminate);
    ~WideStreamConverter() override;
    WideStreamConverter(const WideStreamConverter&) = delete;
    WideStreamConverter& operator=(const WideStreamConverter&) = delete;
    void Reset() override;

protected:
    void DoConvert() override;
    void DoConvertWithNul() override;

private:
    static constexpr int kPivotUnits = 7168;
    static constexpr int kHeldCapacity = 32;

    void ConvertSourceToIntermediate();
    bool DoRegularConvert(unsigned char* limit);
    bool ConvertWholeCodePointWithPartials(unsigned char* limit);
    void FinishConvertForNulTerminated(unsigned char* limit);
    // Takes the bytes written since 'from' back into the held-back buffer.
    void TakeBack(unsigned char* from);
    // One ucnv_fromUnicode step from the pivot into the target up to the limit.
    UErrorCode FromPivot(unsigned char* limit, const char16_t* pivotLimit);

    UConverter* m_sourceConverter = nullptr;
    UConverter* m_targetConverter = nullptr;
    char16_t m_pivot[kPivotUnits];
    const char16_t* m_pivotRead = m_pivot;
    const char16_t* m_pivotEnd = m_pivot;
    unsigned char m_held[kHeldCapacity] = {};
    std::int32_t m_heldCount = 0;
};
} // namespace Orvane::Support
