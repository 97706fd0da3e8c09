# The user guide, docs/使用说明.md, as one HTML file with its pictures inside, made into a
# folder of the build: beside the program, where F1 looks for it (src/app/user_guide.h) and
# where the release files take it from.
function(sorvel_user_guide target folder)
  find_program(SORVEL_CMARK_GFM cmark-gfm REQUIRED)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  set(source ${PROJECT_SOURCE_DIR}/docs/使用说明.md)
  file(GLOB pictures CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/*.png)
  set(guide ${folder}/使用说明.html)
  add_custom_command(
    OUTPUT ${guide}
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/cmake/user_guide_html.py
            ${SORVEL_CMARK_GFM} ${source} ${guide}
    DEPENDS ${source} ${pictures} ${PROJECT_SOURCE_DIR}/cmake/user_guide_html.py
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${guide})
endfunction()
