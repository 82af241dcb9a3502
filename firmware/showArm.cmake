# cmake -DTEXT=armLine.txt -DNAME="the arm of ..." -P showArm.cmake: prints
# the line naming the arm the firmware was built for.
file(STRINGS ${TEXT} line LIMIT_COUNT 1)
message("tallomir-arm: ${NAME}: ${line}")
