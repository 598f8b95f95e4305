/*
 * Builds, once on first use, a name-keyed table of the call signatures of KeyHit and KeyDown,
 * copied from the system function catalogue.
 */
#include "RuntimeHelperFacts.h"

#include "SystemFunctionFacts.h"

namespace Morvane {

namespace {

// A helper shares the catalogue's signature, so the two can never disagree.
RuntimeHelperSignature helperOf(eSystemFunction function) {
    // Uses the first signature the catalogue lists, so a function added here needs at least one.
    const SystemFunctionSignature &signature = SystemFunctionFacts::GetSignatures(function).front();
    return {toString(function), signature.ResultType, signature.Parameters};
}

} // namespace

const NameMap<RuntimeHelperSignature> &RuntimeHelperFacts::Signatures() {
    static const NameMap<RuntimeHelperSignature> signatures = [] {
        NameMap<RuntimeHelperSignature> map;
        for (const eSystemFunction function : {eSystemFunction::KeyHit, eSystemFunction::KeyDown})
            map.insert(toString(function), helperOf(function));
        return map;
    }();
    return signatures;
}

} // namespace Morvane
