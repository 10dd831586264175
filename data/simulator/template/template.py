# Process simulation script
#
# The simulator runs every script of the controller beside the simulated
# controller, in name order: first the script's top level, once, then the
# code it schedules. Use it to play the machine the program drives: read
# the controller's outputs and write its inputs.
#
# The k7sim module:
#   k7sim.read(address)           value of the variable at an IEC address:
#                                 bool (%MX, %I, %Q), int (%MW, %MD, %MT
#                                 in ms, %MA and %MB bytes) or float (%MR)
#   k7sim.write(address, value)   sets it (a bool, an int or a float)
#   k7sim.every_scan(function)    runs function() after every scan
#   k7sim.every(ms, function)     runs function() every ms milliseconds of
#                                 simulated time
#   k7sim.now()                   simulated time in ms since the start
#   k7sim.BudgetExceeded          raised in a script past its time budget
#
# Addresses: %MX1, %MW12, %MD3, %MR1, %MT2, %MA100 (the n-th variable of its
# group, from 1), and the digital I/O points as the controller names them:
# %I0.2 and %Q1.A (slot.point) or %I1.2.5 (chassis.slot.point), by family.
# An address that names nothing raises ValueError.
#
# A script may run for 20 ms of each scan (its top level: 1 s). Past that it
# is stopped with k7sim.BudgetExceeded; so is a time.sleep that would end
# past it: schedule with every() instead of waiting. A script that raises
# is stopped and its traceback shows in Messages; print() shows there too.
# The other scripts and the controller go on.

import k7sim


@k7sim.every_scan
def follow():
    # The limit switch %I0.3 follows the valve output %Q0.2.
    k7sim.write("%I0.3", k7sim.read("%Q0.2"))


def fill():
    # Every second the tank level %MW10 rises by one while the pump runs.
    if k7sim.read("%Q0.1"):
        k7sim.write("%MW10", k7sim.read("%MW10") + 1)


k7sim.every(1000, fill)
