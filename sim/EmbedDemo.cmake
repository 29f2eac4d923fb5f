# Writes a C++ source that carries every file of the demo device, so that the
# simulator can lay out a device root wherever it is run.
# Inputs: DEMO_DIR (folder to embed), OUTPUT (the .cpp to write).
file(GLOB_RECURSE files RELATIVE ${DEMO_DIR} ${DEMO_DIR}/*)
list(SORT files)
set(body "")
foreach(path IN LISTS files)
  file(READ ${DEMO_DIR}/${path} hex HEX)
  string(LENGTH "${hex}" hexLength)
  math(EXPR size "${hexLength} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" escaped "${hex}")
  string(APPEND body "    { \"${path}\", std::string_view(\"${escaped}\", ${size}) },\n")
endforeach()
file(WRITE ${OUTPUT}.tmp "// Generated from sim/demo by EmbedDemo.cmake.\n#include \"DemoDevice.h\"\n\nnamespace sim {\n\nconst std::vector<DemoFile>& demoFiles()\n{\n    static const std::vector<DemoFile> files {\n${body}    };\n    return files;\n}\n\n} // namespace sim\n")
file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.tmp)
