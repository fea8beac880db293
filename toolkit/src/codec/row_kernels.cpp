// SSE2 and AVX2 row kernels. The AVX2 ones are compiled for that target function by function, so the
// library as a whole still runs on any x86-64, and are chosen only when the CPU reports AVX2.
#include "codec/row_kernels.h"

#include <cstring>

#if (defined(__x86_64__) || defined(__i386__)) && defined(__SSE2__) && !defined(__EMSCRIPTEN__)
#define TK_ROW_KERNELS_X86 1
#include <immintrin.h>
#endif

namespace tk::bmp::detail {
namespace {

struct Named {
  const RowKernels* kernels;
  const char* name;
};
constexpr int kMostSets = 2;

// Sets(out) fills `out` (room for kMostSets) with the sets this CPU can run, best first, and returns
// how many; each build defines it below.

#ifdef TK_ROW_KERNELS_X86

// ---- SSE2 ----

int Bgr24Sse2(const std::uint8_t* s, Pixel* d, int w) {
  // Each 16-byte load holds four pixels in its first 12 bytes; shifting the register left by 1, 2
  // and 3 bytes lines pixel i up with 32-bit lane i. Stop while the load stays inside the row.
  const __m128i lane0 = _mm_setr_epi32(0x00FFFFFF, 0, 0, 0);
  const __m128i lane1 = _mm_setr_epi32(0, 0x00FFFFFF, 0, 0);
  const __m128i lane2 = _mm_setr_epi32(0, 0, 0x00FFFFFF, 0);
  const __m128i lane3 = _mm_setr_epi32(0, 0, 0, 0x00FFFFFF);
  int x = 0;
  for (; x + 6 <= w; x += 4) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 3 * x));
    const __m128i a = _mm_or_si128(_mm_and_si128(v, lane0), _mm_and_si128(_mm_slli_si128(v, 1), lane1));
    const __m128i b =
        _mm_or_si128(_mm_and_si128(_mm_slli_si128(v, 2), lane2), _mm_and_si128(_mm_slli_si128(v, 3), lane3));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), _mm_or_si128(a, b));
  }
  return x;
}

int Bgrx32Sse2(const std::uint8_t* s, Pixel* d, int w) {
  const __m128i rgb = _mm_set1_epi32(0x00FFFFFF);
  int x = 0;
  for (; x + 4 <= w; x += 4) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 4 * x));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), _mm_and_si128(v, rgb));
  }
  return x;
}

__m128i Scale16Sse2(__m128i v, const Channel16& c) {
  __m128i r =
      _mm_and_si128(_mm_srl_epi16(v, _mm_cvtsi32_si128(c.from)), _mm_set1_epi16(static_cast<short>(c.max)));
  r = _mm_add_epi16(_mm_mullo_epi16(r, _mm_set1_epi16(static_cast<short>(c.mul))),
                    _mm_set1_epi16(static_cast<short>(c.add)));
  return _mm_srl_epi16(r, _mm_cvtsi32_si128(c.shift));
}

int Narrow16Sse2(const std::uint8_t* s, Pixel* d, int w, const Channel16* rgb) {
  int x = 0;
  for (; x + 8 <= w; x += 8) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 2 * x));
    const __m128i low =
        _mm_or_si128(_mm_slli_epi16(Scale16Sse2(v, rgb[1]), 8), Scale16Sse2(v, rgb[2]));  // G, B
    const __m128i high = Scale16Sse2(v, rgb[0]);                                          // 0, R
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), _mm_unpacklo_epi16(low, high));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x + 4), _mm_unpackhi_epi16(low, high));
  }
  return x;
}

int Index8Sse2(const std::uint8_t* s, Pixel* d, int w, const Pixel* palette) {
  // Lookups put together in registers by inserts: faster than AVX2's gather instruction on the CPUs
  // measured, and than one scalar store a pixel.
  int x = 0;
  for (; x + 8 <= w; x += 8) {
    std::uint64_t i;
    std::memcpy(&i, s + x, 8);
    const __m128i low = _mm_setr_epi32(
        static_cast<int>(palette[i & 255]), static_cast<int>(palette[(i >> 8) & 255]),
        static_cast<int>(palette[(i >> 16) & 255]), static_cast<int>(palette[(i >> 24) & 255]));
    const __m128i high =
        _mm_setr_epi32(static_cast<int>(palette[(i >> 32) & 255]), static_cast<int>(palette[(i >> 40) & 255]),
                       static_cast<int>(palette[(i >> 48) & 255]), static_cast<int>(palette[i >> 56]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), low);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x + 4), high);
  }
  return x;
}

int FillSse2(Pixel* d, int w, Pixel colour) {
  const __m128i v = _mm_set1_epi32(static_cast<int>(colour));
  int x = 0;
  for (; x + 4 <= w; x += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), v);
  return x;
}

constexpr RowKernels kSse2 = {Bgr24Sse2, Bgrx32Sse2, Index8Sse2, Narrow16Sse2, FillSse2};

// ---- AVX2 ----

#define TK_AVX2 __attribute__((target("avx2")))

TK_AVX2 int Bgr24Avx2(const std::uint8_t* s, Pixel* d, int w) {
  // Bytes 0-11 of a 32-byte load go to the low 128-bit lane, 12-23 to the high one; a byte shuffle in
  // each lane then spreads its four pixels to 32 bits with a zero top byte.
  const __m256i spread = _mm256_setr_epi32(0, 1, 2, 0, 3, 4, 5, 0);
  const __m256i widen = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1,  //
                                         0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  int x = 0;
  // The load reads 32 bytes from pixel x: it stays inside the row's 3w bytes while x + 11 <= w.
  for (; x + 11 <= w; x += 8) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 3 * x));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + x),
                        _mm256_shuffle_epi8(_mm256_permutevar8x32_epi32(v, spread), widen));
  }
  return x;
}

TK_AVX2 int Bgrx32Avx2(const std::uint8_t* s, Pixel* d, int w) {
  const __m256i rgb = _mm256_set1_epi32(0x00FFFFFF);
  int x = 0;
  for (; x + 16 <= w; x += 16) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 4 * x));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 4 * x + 32));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + x), _mm256_and_si256(a, rgb));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + x + 8), _mm256_and_si256(b, rgb));
  }
  return x;
}

TK_AVX2 __m256i Scale16Avx2(__m256i v, const Channel16& c) {
  __m256i r = _mm256_and_si256(_mm256_srl_epi16(v, _mm_cvtsi32_si128(c.from)),
                               _mm256_set1_epi16(static_cast<short>(c.max)));
  r = _mm256_add_epi16(_mm256_mullo_epi16(r, _mm256_set1_epi16(static_cast<short>(c.mul))),
                       _mm256_set1_epi16(static_cast<short>(c.add)));
  return _mm256_srl_epi16(r, _mm_cvtsi32_si128(c.shift));
}

TK_AVX2 int Narrow16Avx2(const std::uint8_t* s, Pixel* d, int w, const Channel16* rgb) {
  int x = 0;
  for (; x + 16 <= w; x += 16) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 2 * x));
    const __m256i low = _mm256_or_si256(_mm256_slli_epi16(Scale16Avx2(v, rgb[1]), 8), Scale16Avx2(v, rgb[2]));
    const __m256i high = Scale16Avx2(v, rgb[0]);
    // Unpacking works within 128-bit lanes: pixels 0-3 and 8-11, then 4-7 and 12-15.
    const __m256i first = _mm256_unpacklo_epi16(low, high), second = _mm256_unpackhi_epi16(low, high);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + x), _mm256_permute2x128_si256(first, second, 0x20));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + x + 8),
                        _mm256_permute2x128_si256(first, second, 0x31));
  }
  return x;
}

TK_AVX2 int FillAvx2(Pixel* d, int w, Pixel colour) {
  const __m256i v = _mm256_set1_epi32(static_cast<int>(colour));
  int x = 0;
  for (; x + 8 <= w; x += 8) _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + x), v);
  return x;
}

#undef TK_AVX2

constexpr RowKernels kAvx2 = {Bgr24Avx2, Bgrx32Avx2, Index8Sse2, Narrow16Avx2, FillAvx2};

bool HasAvx2() {
  static const bool has = [] {
    __builtin_cpu_init();  // in case this runs before the compiler's own start-up code has asked the CPU
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return has;
}

int Sets(Named* out) {
  int n = 0;
  if (HasAvx2()) out[n++] = {&kAvx2, "avx2"};
  out[n++] = {&kSse2, "sse2"};
  return n;
}

#else

int None24(const std::uint8_t*, Pixel*, int) { return 0; }
int None8(const std::uint8_t*, Pixel*, int, const Pixel*) { return 0; }
int None16(const std::uint8_t*, Pixel*, int, const Channel16*) { return 0; }
int NoFill(Pixel*, int, Pixel) { return 0; }

constexpr RowKernels kPortable = {None24, None24, None8, None16, NoFill};

int Sets(Named* out) {
  out[0] = {&kPortable, "portable"};
  return 1;
}

#endif

Named SetAt(int i) {
  Named sets[kMostSets];
  const int n = Sets(sets);
  return sets[i >= 0 && i < n ? i : 0];
}

}  // namespace

const RowKernels& Kernels() {
  static const RowKernels* const chosen = SetAt(0).kernels;
  return *chosen;
}

int KernelSetCount() {
  Named sets[kMostSets];
  return Sets(sets);
}

const RowKernels& KernelSet(int i) { return *SetAt(i).kernels; }

const char* KernelSetName(int i) { return SetAt(i).name; }

}  // namespace tk::bmp::detail
