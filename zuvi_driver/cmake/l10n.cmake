# The language tables: the language files l10n/translations/app_<code>.json
# are checked and turned into C++ (l10n/app_localizations*.{hpp,cpp},
# l10n/l10n_wrap.g.{hpp,cpp}, l10n/l10n_keys.g.hpp) in the build tree, so the
# texts are compiled in and every accessor is known to the compiler.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

# English first: it is the template of the other files and the language of
# last resort.
set(ZUVI_L10N_LANGUAGES en es ru vi zh)
set(ZUVI_L10N_TRANSLATIONS_DIR ${CMAKE_CURRENT_SOURCE_DIR}/l10n/translations
  CACHE PATH "Folder of the language files app_<code>.json")
set(ZUVI_L10N_GENERATOR ${CMAKE_CURRENT_SOURCE_DIR}/cmake/l10n_generate.py)
set(ZUVI_L10N_OUT ${CMAKE_CURRENT_BINARY_DIR}/l10n_generated)

set(ZUVI_L10N_INPUTS "")
set(ZUVI_L10N_OUTPUTS "")
foreach(code IN LISTS ZUVI_L10N_LANGUAGES)
  if(NOT EXISTS ${ZUVI_L10N_TRANSLATIONS_DIR}/app_${code}.json)
    message(FATAL_ERROR "The language file ${ZUVI_L10N_TRANSLATIONS_DIR}/app_${code}.json is missing")
  endif()
  list(APPEND ZUVI_L10N_INPUTS ${ZUVI_L10N_TRANSLATIONS_DIR}/app_${code}.json)
  list(APPEND ZUVI_L10N_OUTPUTS
    ${ZUVI_L10N_OUT}/l10n/app_localizations_${code}.hpp
    ${ZUVI_L10N_OUT}/l10n/app_localizations_${code}.cpp)
endforeach()
list(APPEND ZUVI_L10N_OUTPUTS
  ${ZUVI_L10N_OUT}/l10n/app_localizations.hpp
  ${ZUVI_L10N_OUT}/l10n/app_localizations.cpp
  ${ZUVI_L10N_OUT}/l10n/l10n_wrap.g.hpp
  ${ZUVI_L10N_OUT}/l10n/l10n_wrap.g.cpp
  ${ZUVI_L10N_OUT}/l10n/l10n_keys.g.hpp)

add_custom_command(
  OUTPUT ${ZUVI_L10N_OUTPUTS}
  COMMAND Python3::Interpreter ${ZUVI_L10N_GENERATOR}
    --translations ${ZUVI_L10N_TRANSLATIONS_DIR}
    --output ${ZUVI_L10N_OUT}
    --languages ${ZUVI_L10N_LANGUAGES}
  DEPENDS ${ZUVI_L10N_GENERATOR} ${ZUVI_L10N_INPUTS}
  COMMENT "Checking the language files and generating the language tables"
  VERBATIM)

set_source_files_properties(${ZUVI_L10N_OUTPUTS} PROPERTIES SKIP_AUTOMOC ON SKIP_AUTOUIC ON)
target_sources(zuvi_driver_l10n PRIVATE ${ZUVI_L10N_OUTPUTS})
target_include_directories(zuvi_driver_l10n PUBLIC ${ZUVI_L10N_OUT})
