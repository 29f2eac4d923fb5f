#pragma once

// A colour as drawing takes it: red, green, blue and alpha from 0 to 1.

struct CGColor {
    double red {0};
    double green {0};
    double blue {0};
    double alpha {0};
};

using CGColorRef = const CGColor*;
