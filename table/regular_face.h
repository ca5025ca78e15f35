#pragma once
// Which of a family's files "Font Details..." opens first: the one whose face
// is closest to the family's regular face.
#include <QList>
#include <QString>
#include <QStringList>

namespace gv::table {

// A face's style on fontconfig's scales (FC_WEIGHT, FC_SLANT, FC_WIDTH); -1
// when the file does not say (a variable font's ranges, say).
struct FaceStyle {
    int weight = -1;
    int slant = -1;
    int width = -1;
};

struct FamilyFile {
    QString path;
    QList<FaceStyle> faces; // the file's faces of the family
};

// How far style lies from regular (weight 400, upright, normal width), in
// the order CSS matches fonts: width first, then slant, then weight; a
// missing value lies farthest. Lower is closer; 0 is regular itself.
long long distanceFromRegular(const FaceStyle &style);

// The files' paths, the one holding the face closest to regular first, the
// rest after it in their order.
QStringList regularFaceFirst(const QList<FamilyFile> &files);

} // namespace gv::table
