#include "table/regular_face.h"

#include <algorithm>
#include <limits>

namespace gv::table {
namespace {

// fontconfig's FC_WEIGHT_REGULAR (OpenType 400), FC_WEIGHT_MEDIUM (500),
// FC_SLANT_ROMAN and FC_WIDTH_NORMAL.
constexpr int kRegularWeight = 80;
constexpr int kMediumWeight = 100;
constexpr int kUpright = 0;
constexpr int kNormalWidth = 100;
constexpr long long kMissing = 100000;

// As CSS for a wanted weight of 400: up to 500 first, then lighter, then
// heavier; each nearer first.
long long weightDistance(int weight)
{
    if (weight < 0)
        return kMissing;
    if (weight >= kRegularWeight && weight <= kMediumWeight)
        return weight - kRegularWeight;
    if (weight < kRegularWeight)
        return 1000 + (kRegularWeight - weight);
    return 2000 + (weight - kMediumWeight);
}

// As CSS for normal width: narrower first, then wider.
long long widthDistance(int width)
{
    if (width < 0)
        return kMissing;
    return width <= kNormalWidth ? kNormalWidth - width : 1000 + (width - kNormalWidth);
}

long long slantDistance(int slant)
{
    if (slant < 0)
        return kMissing;
    return slant == kUpright ? 0 : 1 + slant;
}

} // namespace

long long distanceFromRegular(const FaceStyle &style)
{
    constexpr long long kScale = kMissing + 1;
    return (widthDistance(style.width) * kScale + slantDistance(style.slant)) * kScale + weightDistance(style.weight);
}

QStringList regularFaceFirst(const QList<FamilyFile> &files)
{
    QStringList paths;
    long long best = std::numeric_limits<long long>::max();
    qsizetype bestAt = -1;
    for (qsizetype i = 0; i < files.size(); ++i) {
        for (const FaceStyle &face : files[i].faces) {
            if (const long long distance = distanceFromRegular(face); distance < best) {
                best = distance;
                bestAt = i;
            }
        }
        paths << files[i].path;
    }
    if (bestAt > 0)
        paths.move(bestAt, 0);
    return paths;
}

} // namespace gv::table
