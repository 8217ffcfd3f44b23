/** @file TabStops.h Where a tab ends, found without a division. */

#ifndef TABSTOPS_H
#define TABSTOPS_H

namespace Scintilla {

/**
 * Where tabs end: at the next stop after x, at least `minimum` on, stops `width` apart. A
 * division a tab was most of laying out a tab-separated line: x is multiplied by the
 * reciprocal instead, and divided only where the product is too near a whole number for its
 * whole part to be surely the quotient's (the product is within a millionth of the quotient).
 */
struct TabStops {
    double width;
    double minimum;
    double reciprocal;

    TabStops(double width_, double minimum_) noexcept
        : width(width_)
        , minimum(minimum_)
        , reciprocal(1.0 / width_)
    {
    }

    double After(double x) const noexcept
    {
        const double quotient = (x + minimum) * reciprocal;
        long long stops = static_cast<long long>(quotient);
        const double fraction = quotient - static_cast<double>(stops);
        if ((fraction < 1e-4) || (fraction > 1.0 - 1e-4))
            stops = static_cast<long long>((x + minimum) / width);
        return static_cast<double>(stops + 1) * width;
    }
};

} // namespace Scintilla

#endif
