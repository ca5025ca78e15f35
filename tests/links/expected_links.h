#pragma once
// The portal link labels as a user of either window meets them, typed out on
// their own so that a slip in the program's table shows in the tests.
#include <QRect>
#include <Qt>

namespace gv::test {

struct ExpectedLabel {
    const char *name;
    const char *caption;
    const char *hint;
    const char *tablePath;
    const char *previewPath;
    QRect tableRect;
    QRect previewRect;
    Qt::Alignment alignment;
};

// In the order of the link group.
inline const ExpectedLabel expectedLabels[] = {
    {"humorLink",
     "Юмор",
     " Анекдоты отовсюду",
     "/Humor.php",
     "/Humor.php",
     {75, 21, 55, 17},
     {75, 21, 55, 17},
     Qt::AlignHCenter},
    {"tipsAndTricksLink",
     "Tips&Tricks",
     "Советы по программам",
     "/Tips&Tricks.php",
     "/Tips&Tricks.php",
     {132, 21, 65, 17},
     {132, 21, 65, 17},
     Qt::AlignLeft},
    {"noticeBoardLink",
     "Доска объявлений",
     "Универсальная доска объявлений",
     "/LivingRoom.php",
     "/LivingRoom.php",
     {57, 34, 101, 17},
     {63, 34, 101, 17},
     Qt::AlignLeft},
    {"usefulLinksLink",
     "Каталог ссылок",
     "Каталог ссылок на различные ресурсы Интернета",
     "/UsefulLinks.php",
     "/UsefulLinks.php",
     {5, 47, 94, 17},
     {6, 47, 100, 17},
     Qt::AlignHCenter},
    {"forumsLink",
     "Конференции",
     "Тематические форумы",
     "/Forums/",
     "/Forums.php",
     {112, 47, 97, 17},
     {111, 47, 89, 17},
     Qt::AlignHCenter},
    {"commerceLink",
     "Коммерческая рассылка",
     "Рассылка коммерческих объявлений на ваш E-mail",
     "/Commerce/",
     "/Commerce/",
     {13, 8, 200, 17},
     {30, 8, 152, 17},
     Qt::AlignHCenter},
    {"downloadsLink",
     "Downloads",
     "Софт, клипарты, исходники, документация, музыка.",
     "/Downloads/",
     "/Downloads/",
     {20, 21, 57, 17},
     {20, 21, 57, 17},
     Qt::AlignLeft},
};

} // namespace gv::test
