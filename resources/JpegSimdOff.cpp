// libjpeg-turbo's SIMD dispatcher, answered here so the linker leaves it out.
//
// The program decodes one 200x18 baseline picture. Linked statically, libjpeg would bring its
// dispatcher, and with it the SIMD code of every coder it can call, the encoder's included: more
// code than the rest of the decoder, mapped at every start for a picture decoded in
// microseconds. Declining every SIMD routine leaves the decoder on its portable C paths, which
// give the same pixels. Only the routines the decoder asks about are named; should a libjpeg
// ask for another, the dispatcher is linked again and the duplicate names fail the build.

extern "C" {

int jsimd_can_ycc_rgb() {
    return 0;
}
int jsimd_can_ycc_rgb565() {
    return 0;
}
int jsimd_can_h2v1_upsample() {
    return 0;
}
int jsimd_can_h2v2_upsample() {
    return 0;
}
int jsimd_can_h2v1_fancy_upsample() {
    return 0;
}
int jsimd_can_h2v2_fancy_upsample() {
    return 0;
}
int jsimd_can_h2v1_merged_upsample() {
    return 0;
}
int jsimd_can_h2v2_merged_upsample() {
    return 0;
}
int jsimd_can_idct_2x2() {
    return 0;
}
int jsimd_can_idct_4x4() {
    return 0;
}
int jsimd_can_idct_islow() {
    return 0;
}
int jsimd_can_idct_ifast() {
    return 0;
}
int jsimd_can_idct_float() {
    return 0;
}

// Never called: each is used only after its jsimd_can_ answer above says yes.
void jsimd_ycc_rgb_convert() {}
void jsimd_ycc_rgb565_convert() {}
void jsimd_h2v1_upsample() {}
void jsimd_h2v2_upsample() {}
void jsimd_h2v1_fancy_upsample() {}
void jsimd_h2v2_fancy_upsample() {}
void jsimd_h2v1_merged_upsample() {}
void jsimd_h2v2_merged_upsample() {}
void jsimd_idct_2x2() {}
void jsimd_idct_4x4() {}
void jsimd_idct_islow() {}
void jsimd_idct_ifast() {}
void jsimd_idct_float() {}
}
