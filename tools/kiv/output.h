#ifndef KIV_TOOLS_KIV_OUTPUT_H
#define KIV_TOOLS_KIV_OUTPUT_H

#include <string>

namespace KIV::Tool {

// Writes the bytes unchanged to standard output, or, for any other name, to a file that appears
// (replacing an earlier one) only once it is complete, so a failed write leaves nothing behind.
// Throws Failure naming the output.
void writeOutput(const std::string& name, const std::string& bytes);

// Writes text to standard output in its usual mode (line ends as the platform has them).
void writeText(const std::string& text);

}  // namespace KIV::Tool

#endif
