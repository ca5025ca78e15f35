// Family discovery: the installed-family list is sorted without regard to
// case and holds each family once, adding a file's families keeps it so, and
// comparing the lists before and after a load names the new family that
// sorts first. Input: installed names \0 ... \0\0 then new names \0 ...
#include "platform/family_list.h"
#include "preview/discovery.h"
#include "tests/fuzz/fuzz_support.h"

using namespace gv;

namespace {

bool sameFamily(const QString &a, const QString &b) { return QString::compare(a, b, Qt::CaseInsensitive) == 0; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Fields in(data, size);
    QStringList installed, loaded;
    for (QStringList *list = &installed; !in.atEnd();) {
        const QString name = in.next();
        if (name.isEmpty() && list == &installed)
            list = &loaded; // an empty field ends the installed names
        else
            list->append(name);
        if (installed.size() + loaded.size() > 200)
            break;
    }

    const QStringList before = fonts::sortedUniqueFamilies(installed + QStringList{QStringLiteral("Default")});
    for (qsizetype i = 1; i < before.size(); ++i)
        FUZZ_CHECK(fonts::familyLess(before[i - 1], before[i]), "sorted, each family once");
    for (const QString &name : installed)
        FUZZ_CHECK(std::any_of(before.begin(), before.end(), [&](const QString &b) { return sameFamily(b, name); }),
                   "every installed family is listed");

    const QStringList after = fonts::mergeFamilies(before, loaded);
    FUZZ_CHECK(after == fonts::sortedUniqueFamilies(before + loaded), "merging equals sorting the whole");

    // The families the load really added, and the one that sorts first.
    QStringList added;
    for (const QString &name : loaded)
        if (!std::any_of(before.begin(), before.end(), [&](const QString &b) { return sameFamily(b, name); }) &&
            !std::any_of(added.begin(), added.end(), [&](const QString &a) { return sameFamily(a, name); }))
            added << name;
    int comparisons = 0;
    const preview::Discovery found = preview::compareSnapshots(before, after, [&] { ++comparisons; });
    FUZZ_CHECK(comparisons <= after.size(), "one message pass per comparison at most");
    if (added.isEmpty()) {
        FUZZ_CHECK(found.outcome == preview::Discovery::Outcome::SameCount, "nothing new: the file may be installed");
    } else {
        const QString first = *std::min_element(added.begin(), added.end(), fonts::familyLess);
        FUZZ_CHECK(found.outcome == preview::Discovery::Outcome::Found, "a new family is found");
        FUZZ_CHECK(found.family == first, "the new family that sorts first");
    }

    // Snapshots no platform would give (unsorted, shrinking) still compare safely.
    const preview::Discovery odd = preview::compareSnapshots(loaded, installed);
    if (odd.outcome == preview::Discovery::Outcome::Found)
        FUZZ_CHECK(installed.contains(odd.family), "a found family comes from the after-snapshot");
    return 0;
}
