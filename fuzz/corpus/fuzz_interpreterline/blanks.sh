#! 	/bin/bash 	-e  -x 	
echo
