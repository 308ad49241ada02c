#pragma once

#include <memory>

/// Everything the library offers: the workbook object model, its values,
/// formats and pictures.
namespace vandrilo {

/// Reference counting, chosen once for the whole library: every object of the
/// public object model (workbook, worksheets, ranges, page setup, fonts handed
/// out by ranges, ...) derives from TXLSObject and is held through
/// std::shared_ptr. A fresh object has no owner until the first shared_ptr is
/// made from it; releasing the last shared_ptr destroys it. Objects that only
/// look at another never hold a shared_ptr to it, so no cycles form: a sheet
/// keeps a plain back-pointer to its workbook, while ranges and page setups
/// hold their sheet through a std::weak_ptr (fonts, interiors and borders
/// reach it through the range they hold), so a range that outlives its sheet
/// finds it gone instead of dangling.
class TXLSObject : public std::enable_shared_from_this<TXLSObject> {
public:
    /// A fresh object with no owner yet.
    TXLSObject() = default;
    /// Not copyable: each object has one identity.
    TXLSObject(const TXLSObject&) = delete;
    /// Not assignable.
    TXLSObject& operator=(const TXLSObject&) = delete;
    /// Virtual, so that the last shared_ptr destroys the whole derived object.
    virtual ~TXLSObject() = default;
};

} // namespace vandrilo
