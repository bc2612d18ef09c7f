# Guest areas: one static library per folder of translated routines, built in unity batches, plus the
# routines.def list that the generator turns into declarations and the two images' function tables.

set(PUGIL_GEN_DIR ${PROJECT_BINARY_DIR}/gen)
set_property(GLOBAL PROPERTY PUGIL_GUEST_AREAS "")

# Guest code keeps the console's floating-point results: no contraction into fused operations.
set(PUGIL_GUEST_COMPILE_OPTIONS -ffp-contract=off -fno-fast-math -fno-strict-aliasing)

function(pugil_guest_area NAME DIR)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${DIR}/*.cpp)
  # Every routines.def in the area's folder tree is one list; guest/platform/input/routines.def gives the
  # header guest/platform/input/routines.h.
  file(GLOB_RECURSE defs CONFIGURE_DEPENDS ${DIR}/routines.def)
  list(SORT defs)
  foreach(def ${defs})
    get_filename_component(def_dir ${def} DIRECTORY)
    file(RELATIVE_PATH rel ${DIR} ${def_dir})
    if(rel STREQUAL "")
      set(list_name ${NAME})
    else()
      set(list_name ${NAME}/${rel})
    endif()
    set_property(GLOBAL APPEND PROPERTY PUGIL_GUEST_AREAS "${list_name}=${def}")
    set_property(GLOBAL APPEND PROPERTY PUGIL_GUEST_AREA_LIBS guest_${NAME})
    set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${def})
  endforeach()
  if(sources)
    add_library(guest_${NAME} STATIC ${sources})
    target_link_libraries(guest_${NAME} PUBLIC guest_core)
    target_compile_options(guest_${NAME} PRIVATE ${PUGIL_GUEST_COMPILE_OPTIONS})
    set_target_properties(guest_${NAME} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 24)
  else()
    add_library(guest_${NAME} INTERFACE)
    target_link_libraries(guest_${NAME} INTERFACE guest_core)
  endif()
endfunction()

# Runs the generator over every area's list (at configure time; a changed list re-runs it) and defines the
# function-table libraries of both images.
function(pugil_generate_routines)
  get_property(areas GLOBAL PROPERTY PUGIL_GUEST_AREAS)
  execute_process(
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/gen_routines.py --out ${PUGIL_GEN_DIR} ${areas}
    RESULT_VARIABLE result
    ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "The routine lists are not valid:\n${errors}")
  endif()
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
               ${PROJECT_SOURCE_DIR}/tools/gen_routines.py)

  get_property(area_libs GLOBAL PROPERTY PUGIL_GUEST_AREA_LIBS)
  if(area_libs)
    list(REMOVE_DUPLICATES area_libs)
  endif()

  add_library(guest_code_map STATIC ${PUGIL_GEN_DIR}/guest/core/code_address_map.cpp)
  target_link_libraries(guest_code_map PUBLIC guest_core_headers)

  # The routines the game reaches only through its tables, listed by the entries that reach them.
  add_library(guest_table_entries STATIC ${PUGIL_GEN_DIR}/guest/core/table_entry_routines.cpp)
  target_link_libraries(guest_table_entries PUBLIC guest_core ${area_libs})

  # The routines both images hold, with where each image B address comes from (checked by the table tests).
  add_library(guest_image_table STATIC ${PUGIL_GEN_DIR}/guest/core/image_table.cpp)
  target_link_libraries(guest_image_table PUBLIC guest_core ${area_libs} pugil_hooks)

  foreach(image base013 tu023)
    add_library(guest_table_${image} STATIC ${PUGIL_GEN_DIR}/guest/${image}/function_table.cpp)
    target_link_libraries(guest_table_${image} PUBLIC guest_core ${area_libs} pugil_hooks)
  endforeach()
endfunction()
