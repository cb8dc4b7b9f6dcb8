#include "options/appearance/SkinPixels.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define ZEM_SKIN_SSSE3 1
#include <immintrin.h>
#else
#define ZEM_SKIN_SSSE3 0
#endif

namespace zemrick {

namespace {

void swap_one_at_a_time(std::uint8_t* pixels, int width) {
    for (int c = 0; c < width; ++c) {
        const std::uint8_t red = pixels[3 * c];
        pixels[3 * c] = pixels[3 * c + 2];
        pixels[3 * c + 2] = red;
    }
}

// One pixel at a time: the formula as it stands, for the processors without
// the byte shuffle and for the pixels left after the last whole step.
void blend_one_at_a_time(const std::uint8_t* picture, std::uint8_t* background, const std::uint8_t* alpha,
                         int width) {
    for (int c = 0; c < width; ++c) {
        const int a = alpha[c];
        if (a == 0) continue;
        std::uint8_t* b = background + c * 3;
        const std::uint8_t* p = picture + c * 3;
        b[0] = BlendChannel(p[0], b[0], a);
        b[1] = BlendChannel(p[1], b[1], a);
        b[2] = BlendChannel(p[2], b[2], a);
    }
}

#if ZEM_SKIN_SSSE3

// Sixteen pixels (48 bytes, three vectors) a step; answers how many pixels
// it did. Pixels cross the vectors' edges, so each vector of the result is
// put together from byte shuffles of the neighbouring ones (a mask byte of
// -128 gives 0). All three are loaded before any is stored: a load that
// overlapped the previous step's store would wait for it.
__attribute__((target("ssse3"))) int swap_sixteen_at_a_time(std::uint8_t* pixels, int width) {
    constexpr char z = -128;
    const __m128i first[2] = {_mm_setr_epi8(2, 1, 0, 5, 4, 3, 8, 7, 6, 11, 10, 9, 14, 13, 12, z),
                              _mm_setr_epi8(z, z, z, z, z, z, z, z, z, z, z, z, z, z, z, 1)};
    const __m128i second[3] = {_mm_setr_epi8(z, 15, z, z, z, z, z, z, z, z, z, z, z, z, z, z),
                               _mm_setr_epi8(0, z, 4, 3, 2, 7, 6, 5, 10, 9, 8, 13, 12, 11, z, 15),
                               _mm_setr_epi8(z, z, z, z, z, z, z, z, z, z, z, z, z, z, 0, z)};
    const __m128i third[2] = {_mm_setr_epi8(14, z, z, z, z, z, z, z, z, z, z, z, z, z, z, z),
                              _mm_setr_epi8(z, 3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10, 15, 14, 13)};
    int c = 0;
    for (; c + 16 <= width; c += 16) {
        auto* at = reinterpret_cast<__m128i*>(pixels + 3 * c);
        const __m128i v0 = _mm_loadu_si128(at), v1 = _mm_loadu_si128(at + 1), v2 = _mm_loadu_si128(at + 2);
        _mm_storeu_si128(at, _mm_or_si128(_mm_shuffle_epi8(v0, first[0]), _mm_shuffle_epi8(v1, first[1])));
        const __m128i middle = _mm_or_si128(_mm_shuffle_epi8(v0, second[0]), _mm_shuffle_epi8(v1, second[1]));
        _mm_storeu_si128(at + 1, _mm_or_si128(middle, _mm_shuffle_epi8(v2, second[2])));
        _mm_storeu_si128(at + 2, _mm_or_si128(_mm_shuffle_epi8(v1, third[0]), _mm_shuffle_epi8(v2, third[1])));
    }
    return c;
}

// Eight channels in 16-bit lanes: both products of the formula fit there
// (255 * 255 < 65536), and a saturating subtraction gives its "0 when
// negative" on the way.
__attribute__((target("ssse3"))) __m128i blend_lanes(__m128i picture, __m128i inverseBackground,
                                                     __m128i inverseAlpha) {
    const __m128i timesWhite = _mm_mullo_epi16(picture, _mm_set1_epi16(255));
    const __m128i shortfall = _mm_mullo_epi16(inverseBackground, inverseAlpha);
    return _mm_srli_epi16(_mm_subs_epu16(timesWhite, shortfall), 8);
}

// Sixteen pixels (48 channel bytes) a step; answers how many pixels it did.
// Each channel byte needs its pixel's alpha, so three byte shuffles spread
// the sixteen alpha bytes over the three vectors of channels.
__attribute__((target("ssse3"))) int blend_sixteen_at_a_time(const std::uint8_t* picture, std::uint8_t* background,
                                                             const std::uint8_t* alpha, int width) {
    const __m128i spread[3] = {
        _mm_setr_epi8(0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5),
        _mm_setr_epi8(5, 5, 6, 6, 6, 7, 7, 7, 8, 8, 8, 9, 9, 9, 10, 10),
        _mm_setr_epi8(10, 11, 11, 11, 12, 12, 12, 13, 13, 13, 14, 14, 14, 15, 15, 15),
    };
    const __m128i zero = _mm_setzero_si128();
    const __m128i ones = _mm_set1_epi8(-1);
    int c = 0;
    for (; c + 16 <= width; c += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(alpha + c));
        for (int k = 0; k < 3; ++k) {
            auto* at = reinterpret_cast<__m128i*>(background + 3 * c + 16 * k);
            const __m128i b = _mm_loadu_si128(at);
            const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(picture + 3 * c + 16 * k));
            const __m128i pixelAlpha = _mm_shuffle_epi8(a, spread[k]);
            const __m128i inverseB = _mm_xor_si128(b, ones);  // 255 - b
            const __m128i inverseA = _mm_xor_si128(pixelAlpha, ones);
            const __m128i low = blend_lanes(_mm_unpacklo_epi8(p, zero), _mm_unpacklo_epi8(inverseB, zero),
                                            _mm_unpacklo_epi8(inverseA, zero));
            const __m128i high = blend_lanes(_mm_unpackhi_epi8(p, zero), _mm_unpackhi_epi8(inverseB, zero),
                                             _mm_unpackhi_epi8(inverseA, zero));
            const __m128i blended = _mm_packus_epi16(low, high);
            // Alpha 0 keeps the background byte.
            const __m128i keep = _mm_cmpeq_epi8(pixelAlpha, zero);
            _mm_storeu_si128(at, _mm_or_si128(_mm_and_si128(keep, b), _mm_andnot_si128(keep, blended)));
        }
    }
    return c;
}

// Asked once: the answer holds for the whole run.
bool has_byte_shuffle() {
#if defined(__SSSE3__)
    return true;
#else
    __builtin_cpu_init();
    return __builtin_cpu_supports("ssse3");
#endif
}

bool use_byte_shuffle() {
    static const bool shuffle = has_byte_shuffle();
    return shuffle;
}

#endif

}  // namespace

void SwapRedAndBlue(std::uint8_t* pixels, int width) {
    int done = 0;
#if ZEM_SKIN_SSSE3
    if (use_byte_shuffle()) done = swap_sixteen_at_a_time(pixels, width);
#endif
    swap_one_at_a_time(pixels + 3 * done, width - done);
}

void BlendRow(const std::uint8_t* picture, std::uint8_t* background, const std::uint8_t* alpha, int width) {
    int done = 0;
#if ZEM_SKIN_SSSE3
    if (use_byte_shuffle()) done = blend_sixteen_at_a_time(picture, background, alpha, width);
#endif
    blend_one_at_a_time(picture + 3 * done, background + 3 * done, alpha + done, width - done);
}

}  // namespace zemrick
