/*
 * Turns an exception and the chain nested in it into one text, outermost error first, with
 * readable type names.
 */
#include "ExceptionText.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace Morvane {

QString exceptionTypeName(const std::type_info &type) {
    int status = 0;
    // The demangler allocates its result with malloc, so it must be released with free, not
    // delete.
    const std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    return QString::fromUtf8(status == 0 && demangled ? demangled.get() : type.name());
}

QString describeException(const std::exception &error) {
    QString text =
        exceptionTypeName(typeid(error)) + QStringLiteral(": ") + QString::fromUtf8(error.what());
    try {
        // Does nothing when no exception is nested, which ends the recursion.
        std::rethrow_if_nested(error);
    } catch (const std::exception &inner) {
        text += QStringLiteral("\n ---> ") + describeException(inner);
    } catch (...) {
        text += QStringLiteral("\n ---> an exception of an unknown type");
    }
    return text;
}

} // namespace Morvane
