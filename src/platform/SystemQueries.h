#pragma once
// Questions to the system that are no file operations: the running program, the
// environment's variables and what reading from a folder costs.
#include <string>

namespace setup {

// What reading from a folder costs, which decides how many files are read at once.
enum class SourceKind {
    kUnknown,
    kSeeking,  // a CD or DVD drive, or a rotating disk: each file costs seeks
    kNetwork,  // a share or network drive: each request costs a round trip
    kNoSeek,   // a local disk without seeks (solid state, memory)
};

class ISystemQueries {
public:
    virtual ~ISystemQueries() = default;
    // Full path of the running executable.
    virtual std::string ModuleFileName() = 0;
    // A registry text of type REG_EXPAND_SZ with its %NAME% references replaced; false
    // when one of them is not set.
    virtual bool ExpandVariables(const std::string& text, std::string& expanded) = 0;
    // What reading below path costs.
    virtual SourceKind SourceKindOf(const std::string& path) = 0;
};

}  // namespace setup
