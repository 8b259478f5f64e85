# The way through one contract that the session tests take, in the terminal (tmux) and in
# the window alike: from the title picture over the address, the position editor and the
# list (keyboard and mouse) to the contract data, printed to LPT1.PRN, and ALT-X through
# the maker window. Sourced after platform/testing/screen-waits.sh by a test that defines its
# driver:
#
#   keys NAME...      sends keys by tmux's names (Tab, Enter, Escape, Down, F4, C-Home, M-x)
#   text TEXT         types text
#   click ROW COLUMN  a left click on a screen cell
#   ended             succeeds once the program has ended
#   at STEP           the test's own checks at a step: title, address, name, position,
#                     positions, printed, maker (may do nothing)
#
#   contract_walk "$work"     # the program runs in $work; its exit code is the caller's to check

contract_walk() {
  local folder=$1 i
  wait_for "Weiter mit der TAB-Taste"                  # the title picture
  at title
  keys Tab
  wait_for " Anschrift "                               # the address screen
  at address
  text "Herr Müller"
  wait_for "Herr Müller"
  at name
  keys Tab                                             # the first TAB: the editor at once
  wait_for "Position bearbeiten"
  text "Schrank Eiche"; keys Enter C-Home; text "2"; keys Enter; text "1150"
  wait_for "1.150,00"
  at position
  keys Tab
  wait_for "2.300,00"
  wait_gone "Position bearbeiten"
  wait_for "2.000,00"                                  # the net total
  at positions

  click 5 20; click 5 20                               # select line 01, then open it
  wait_for "Position bearbeiten"
  keys Escape
  wait_gone "Position bearbeiten"

  click 24 70                                          # the button " TAB : Weiter "
  wait_for "Vertrags - Info's"
  wait_for "690,00"                                    # 30 % down payment proposed
  keys F4
  wait_file "$folder/LPT1.PRN"
  grep -qF "Schrank Eiche" "$folder/LPT1.PRN" || fail "the page lacks the position"
  at printed

  keys_until "Diese Software ist ein" M-x             # the maker window
  at maker
  keys Tab                                             # replays the animation or ends:
  for ((i = 0; i < 100; i++)); do ended && break; sleep 0.02; done
  ended || keys Escape                                 # then the other key ends
  wait_until ended || fail "ORDALIS did not end"
}
