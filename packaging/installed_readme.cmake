# The README made for its installed place, /usr/share/doc/lptfreq: the
# source tree's README without its "<!-- source tree -->" ...
# "<!-- end of source tree -->" parts (building, installing, the
# developer's notes), with its "<!-- installed" ... "-->" parts shown, the
# installed programs' names in place of the build tree's paths and the
# licence's link to the copyright file beside it.
# cmake -DSOURCE=README.md -DOUTPUT=FILE -P installed_readme.cmake
cmake_minimum_required(VERSION 3.25)

file(READ ${SOURCE} text)

# Each part between `begin` and `end` replaced by what `keep` says of it:
# nothing, or its inside.
function(replace_parts begin end keep)
    set(result "")
    set(rest "${text}")
    string(LENGTH "${begin}" begin_length)
    string(LENGTH "${end}" end_length)
    while(TRUE)
        string(FIND "${rest}" "${begin}" start)
        if(start EQUAL -1)
            break()
        endif()
        string(SUBSTRING "${rest}" 0 ${start} before)
        math(EXPR inside_start "${start} + ${begin_length}")
        string(SUBSTRING "${rest}" ${inside_start} -1 after)
        string(FIND "${after}" "${end}" stop)
        if(stop EQUAL -1)
            message(FATAL_ERROR "${SOURCE}: \"${begin}\" without \"${end}\"")
        endif()
        string(SUBSTRING "${after}" 0 ${stop} inside)
        math(EXPR rest_start "${stop} + ${end_length}")
        string(SUBSTRING "${after}" ${rest_start} -1 rest)
        string(APPEND result "${before}")
        if(keep)
            string(APPEND result "${inside}")
        endif()
    endwhile()
    set(text "${result}${rest}" PARENT_SCOPE)
endfunction()

replace_parts("<!-- source tree -->\n" "<!-- end of source tree -->\n" FALSE)
replace_parts("<!-- installed\n" "-->\n" TRUE)
string(REPLACE "./build/default/stats/lptfreq-stats" "lptfreq-stats" text "${text}")
string(REPLACE "./build/default/lptfreq" "lptfreq" text "${text}")
string(REPLACE "[LICENSE](LICENSE)" "[copyright](copyright)" text "${text}")
file(WRITE ${OUTPUT} "${text}")
