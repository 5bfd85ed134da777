// A vector of pointers to objects it owns (deleted through their virtual destructors); null
// entries are allowed and skipped on deletion.
#pragma once

#include <vector>

namespace Orvane::Support
{
template <typename T> class OwningVector : public std::vector<T*>
{
public:
    OwningVector() = default;
    OwningVector(const OwningVector&) = delete;
    OwningVector& operator=(const OwningVector&) = delete;
    ~OwningVector() { DeleteClear(); }

    // Deletes every non-null element, first to last, and empties the vector (capacity kept).
    void DeleteClear()
    {
        for (T* element : *this)
        {
            delete element;
        }
        this->clear();
    }
};
} // namespace Orvane::Support
