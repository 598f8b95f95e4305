/*
 * Turns a flat list of model ids into named groups for a menu. groupAssistantModels drops "auto"
 * and repeats, puts the remaining ids into the groups that GetAssistantModelGroupName names, then
 * sorts the groups and the ids within them. Case is ignored at each of these steps.
 */
#include "AssistantModelGroups.h"

#include "AssistantProviderChoice.h"

#include <algorithm>
#include <utility>

namespace Morvane {

namespace {

struct VendorPrefix {
    QStringView Prefix;
    QStringView Group;
};

// Prefixes must be in lower case here, because the id's prefix is lowered before an exact
// comparison.
constexpr VendorPrefix vendorPrefixes[] = {
    {u"o1", u"OpenAI"},        {u"o3", u"OpenAI"},        {u"o4", u"OpenAI"},
    {u"gpt", u"OpenAI"},       {u"mai", u"Microsoft"},    {u"grok", u"xAI"},
    {u"kimi", u"Moonshot AI"}, {u"claude", u"Anthropic"}, {u"gemini", u"Google"},
};

QString modelPrefix(const QString &modelId) {
    const auto separator = std::find_if(modelId.begin(), modelId.end(),
                                        [](QChar c) { return c == u'-' || c == u'/'; });
    const qsizetype at = separator - modelId.begin();
    // "gpt-4" gives "gpt". An id without a separator, or one that starts with it, is returned
    // whole, so the result is empty only for an empty id.
    return at > 0 && at < modelId.size() ? modelId.left(at) : modelId;
}

bool lessIgnoringCase(const QString &a, const QString &b) {
    return a.compare(b, Qt::CaseInsensitive) < 0;
}

} // namespace

QString GetAssistantModelGroupName(const QString &modelId) {
    const QString prefix = modelPrefix(modelId).toLower();
    for (const VendorPrefix &vendor : vendorPrefixes) {
        // The whole prefix has to match: "gpt4-mini" has the prefix "gpt4", which is not in the
        // table, and so gets the group "Gpt4".
        if (prefix == vendor.Prefix)
            return vendor.Group.toString();
    }
    // front must not be called on an empty string.
    if (prefix.isEmpty())
        return prefix;
    return prefix.front().toUpper() + prefix.mid(1);
}

std::vector<AssistantModelGroup> groupAssistantModels(const QStringList &modelIds) {
    QStringList distinct;
    for (const QString &id : modelIds) {
        // The first spelling met is the one kept.
        if (!isAutoAssistantModel(id) && !distinct.contains(id, Qt::CaseInsensitive))
            distinct.append(id);
    }
    std::vector<AssistantModelGroup> groups;
    for (const QString &id : std::as_const(distinct)) {
        const QString name = GetAssistantModelGroupName(id);
        auto group = std::find_if(groups.begin(), groups.end(), [&](const auto &candidate) {
            return candidate.Name.compare(name, Qt::CaseInsensitive) == 0;
        });
        // Adding a group may move the vector's storage, so the iterator is taken anew from insert
        // before it is used below.
        if (group == groups.end())
            group = groups.insert(groups.end(), AssistantModelGroup{name, {}});
        group->ModelIds.append(id);
    }
    std::stable_sort(groups.begin(), groups.end(),
                     [](const auto &a, const auto &b) { return lessIgnoringCase(a.Name, b.Name); });
    for (AssistantModelGroup &group : groups)
        std::stable_sort(group.ModelIds.begin(), group.ModelIds.end(), lessIgnoringCase);
    return groups;
}

} // namespace Morvane
