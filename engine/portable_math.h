// Sine, cosine and arc tangent that give the same bits on every machine the
// program is built for. The C libraries differ in the last bit of these
// functions (glibc, the WebAssembly build's musl), and a drawing that passes
// such a result on shows it in the third decimal of an SVG coordinate. These
// are computed with additions, multiplications and divisions alone (each
// exactly rounded by IEEE 754 everywhere, and never fused: the build turns
// contraction off), in twice the precision of a double, and then rounded to
// the nearest double: correctly rounded but for arguments within about
// 1e-30 of a halfway case.
#pragma once

namespace soraz {

double PortableSin(double x);
double PortableCos(double x);
double PortableAtan(double x);
// The angle of (x, y) in (-pi, pi], with the signs of zero as std::atan2.
double PortableAtan2(double y, double x);

}  // namespace soraz
