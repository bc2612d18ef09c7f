# Guest areas: one static library per folder of translated routines, built in unity batches, plus the
# routines.def list that the generator turns into declarations and the two images' function tables.

set(PUGIL_GEN_DIR ${PROJECT_BINARY_DIR}/gen)
set_property(GLOBAL PROPERTY PUGIL_GUEST_AREAS "")

# Guest code keeps the console's floating-point results: no contraction into fused operations.
set(PUGIL_GUEST_COMPILE_OPTIONS -ffp-contract=off -fno-fast-math -fno-strict-aliasing)

function(pugil_guest_area NAME DIR)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${DIR}/*.cpp)
  set(def ${DIR}/routines.def)
  if(EXISTS ${def})
    set_property(GLOBAL APPEND PROPERTY PUGIL_GUEST_AREAS "${NAME}=${def}")
    set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${def})
  endif()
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

  set(area_libs "")
  foreach(entry ${areas})
    string(REGEX REPLACE "=.*" "" area ${entry})
    list(APPEND area_libs guest_${area})
  endforeach()

  add_library(guest_code_map STATIC ${PUGIL_GEN_DIR}/guest/core/code_address_map.cpp)
  target_link_libraries(guest_code_map PUBLIC guest_core_headers)

  foreach(image base013 tu023)
    add_library(guest_table_${image} STATIC ${PUGIL_GEN_DIR}/guest/${image}/function_table.cpp)
    target_link_libraries(guest_table_${image} PUBLIC guest_core ${area_libs} pugil_hooks)
  endforeach()
endfunction()
