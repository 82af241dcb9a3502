# cmake -DNM=avr-nm -DOBJECTS="a.o;b.o" -DSTAMP=file -P checkNoHeap.cmake
# Fails when an object needs the heap or the C++ runtime: malloc and new
# compile fine for the AVR and only show as symbols the object needs.
foreach(object ${OBJECTS})
    execute_process(COMMAND ${NM} -u ${object} OUTPUT_VARIABLE needed RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "${NM} failed on ${object}")
    endif()
    if(needed MATCHES "(malloc|calloc|realloc|free|_Zn[wa]|_Zd[la]|__cxa_)[^\n]*")
        message(FATAL_ERROR "${object} needs ${CMAKE_MATCH_0}: the protocol must not use the heap "
            "or the C++ runtime")
    endif()
endforeach()
file(TOUCH ${STAMP})
