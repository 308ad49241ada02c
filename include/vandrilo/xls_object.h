#pragma once

#include <memory>

namespace vandrilo {

/// Reference counting, chosen once for the whole library: every object of the
/// public object model (workbook, worksheets, ranges, page setup, fonts handed
/// out by ranges, ...) derives from TXLSObject and is held through
/// std::shared_ptr. A fresh object has no owner until the first shared_ptr is
/// made from it; releasing the last shared_ptr destroys it. Owners that only
/// look at an object (a sheet's back-pointer to its workbook, a range's
/// pointer to its sheet) keep plain pointers, never shared_ptrs, so no cycles
/// form.
class TXLSObject : public std::enable_shared_from_this<TXLSObject> {
public:
    TXLSObject() = default;
    TXLSObject(const TXLSObject&) = delete;
    TXLSObject& operator=(const TXLSObject&) = delete;
    virtual ~TXLSObject() = default;

protected:
    /// A counted reference to this object as its own type; only valid while
    /// some shared_ptr already owns it.
    template <class T>
    std::shared_ptr<T> SelfRef()
    {
        return std::static_pointer_cast<T>(shared_from_this());
    }
};

} // namespace vandrilo
