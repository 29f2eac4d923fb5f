# Writes a C++ source that carries the system content of resources/ (the
# apps and frameworks), each file under the device path where it belongs:
# <Name>.app in /Applications, <Name>.framework in /System/Library/Frameworks.
# Inputs: RESOURCES_DIR (the resources folder), OUTPUT (the .cpp to write).
file(GLOB_RECURSE files RELATIVE ${RESOURCES_DIR} ${RESOURCES_DIR}/*.app/* ${RESOURCES_DIR}/*.framework/*)
list(SORT files)
set(body "")
foreach(path IN LISTS files)
  if(path MATCHES "^[^/]+\\.app/")
    set(devicePath "Applications/${path}")
  else()
    set(devicePath "System/Library/Frameworks/${path}")
  endif()
  file(READ ${RESOURCES_DIR}/${path} hex HEX)
  string(LENGTH "${hex}" hexLength)
  math(EXPR size "${hexLength} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" escaped "${hex}")
  string(APPEND body "    { \"${devicePath}\", std::string_view(\"${escaped}\", ${size}) },\n")
endforeach()
file(WRITE ${OUTPUT}.tmp "// Generated from resources/ by EmbedResources.cmake.\n#include \"SystemResources.h\"\n\nnamespace sim {\n\nconst std::vector<DemoFile>& systemResourceFiles()\n{\n    static const std::vector<DemoFile> files {\n${body}    };\n    return files;\n}\n\n} // namespace sim\n")
file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.tmp)
