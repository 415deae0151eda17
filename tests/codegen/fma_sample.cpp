// A product and a sum the compiler is allowed to fuse: the check of the tool's
// code must report the fused instruction.
double fma_sample_product_plus(double a, double b, double c) { return a * b + c; }
