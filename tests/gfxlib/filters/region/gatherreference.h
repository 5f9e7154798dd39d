// The gather written the plain way, level by level over two buffers: the reference for the fast form.
#pragma once

#include "gfxlib/filters/region/gatherflow.h"
#include "image/colormodels.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

// Fills pixels from the highest priority down. A pixel whose turn comes takes the mean of its
// filled neighbours, or its own input colour if there are none; the others are copied. A word of 0
// means empty, so a black mean, stored without alpha, still looks empty to later levels, while an
// opaque black seed does not.
inline std::vector<u32> PlainGather(const std::vector<u32>& in, int w, int h, const GatherSettings& s) {
    const int n = w * h;
    const int L = s.lightness, k = 65536 / (s.flow + 1), crax = s.crax ? 4 : 0;
    std::vector<u8> P(n);
    for (int i = 0; i < n; i++) {
        const u32 p = in[i];
        const int R = (p >> 16) & 255, G = (p >> 8) & 255, B = p & 255;
        const u32 hsv = ARGBToHSV(p);
        int d;
        switch (s.sortBy) {
        case 0:
            // Distances are cut to 8 bits: with L = 256 a black pixel's distance of 256 becomes 0,
            // so black gets the highest priority.
            d = std::abs(L - std::max(R, std::max(G, B))) % 256;
            P[i] = u8(((255 - d) * k) >> 16);
            break;
        case 1:
            d = std::abs(3 * L - (R + G + B)) % 256;
            P[i] = u8((((765 - d) / 3) * k) >> 16);
            break;
        case 2:
            d = std::abs(L - int((hsv >> 8) & 255)) % 256;
            P[i] = u8((d * k) >> 16);
            break;
        case 3:
            d = std::abs(L - int((hsv >> 16) & 255)) % 256;
            P[i] = u8((d * k) >> 16);
            break;
        default:
            d = std::abs(L - int(hsv & 255)) % 256;
            P[i] = u8((d * k) >> 16);
            break;
        }
    }
    // The filler in B is never read, because level 255 is odd and first writes all of B from A.
    std::vector<u32> A(n, 0), B(n, 0xDEADBEEF);
    for (int v = 255; v >= 0; v--) {
        // Reading one buffer and writing the other keeps pixels of the same level from seeing each
        // other. Level 0 is even and writes A, which is why A is returned.
        std::vector<u32>& src = (v & 1) ? A : B;
        std::vector<u32>& dst = (v & 1) ? B : A;
        for (int y = 0; y < h; y++) {
            for (int x = 0; x < w; x++) {
                const int i = y * w + x;
                if (P[i] != v) {
                    dst[i] = src[i];
                    continue;
                }
                int c = 0, S[3] = {0, 0, 0};
                u32 first = 0;
                auto take = [&](bool inside, int j) {
                    // inside is tested first, as j may lie outside the picture or in another row.
                    if (!inside || src[j] == 0) return;
                    // Used only when it is the sole neighbour, so the order of the four calls
                    // below does not change the result.
                    if (c == 0) first = src[j];
                    c++;
                    S[0] += (src[j] >> 16) & 255;
                    S[1] += (src[j] >> 8) & 255;
                    S[2] += src[j] & 255;
                };
                take(y + 1 < h, i + w);
                take(x > 0, i - 1);
                take(y > 0, i - w);
                take(x + 1 < w, i + 1);
                if (c == 0) {
                    dst[i] = in[i];
                    continue;
                }
                int o[3];
                for (int ch = 0; ch < 3; ch++) {
                    const int sum = S[ch];
                    // The neighbour count, 1 to 4, moves to 5 to 8 with Crax, where the means use
                    // the offsets in place of rounding.
                    switch (c + crax) {
                    case 1:
                    case 5:
                        o[ch] = (first >> (16 - 8 * ch)) & 255;
                        break;
                    case 2:
                        o[ch] = (sum + 1) >> 1;
                        break;
                    case 3:
                        o[ch] = (sum + 2) / 3;
                        break;
                    case 4:
                        o[ch] = (sum + 2) >> 2;
                        break;
                    case 6:
                        o[ch] = std::clamp((sum + s.add2) / 2, 0, 255);
                        break;
                    case 7:
                        o[ch] = std::clamp((sum + s.add3) / 3, 0, 255);
                        break;
                    default:
                        o[ch] = std::clamp((sum + s.add4) / 4, 0, 255);
                        break;
                    }
                }
                dst[i] = u32(o[0]) << 16 | u32(o[1]) << 8 | u32(o[2]);
            }
        }
    }
    for (u32& p : A) p |= 0xFF000000u;
    return A;
}
